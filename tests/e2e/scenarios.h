#pragma once

#include <QString>

// One path a user takes through the program, from its start to its end.
struct TScenario
{
    const char* name;
    void (*run)();
};

// The scenario of that name, or nullptr.
const TScenario* FindScenario(const QString& name);
