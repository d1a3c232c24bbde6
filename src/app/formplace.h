#pragma once

#include <QString>

class QWidget;
class TKnot;
class TSessionFile;

// Remembers the place of one top-level window in a session file: in the child knot
// named like the window (its objectName, else its class name) under the session
// root, or under the knot at KnotPath below the root. The owner calls Restore right
// after creating the window and Store before destroying it. Window and session
// file are not owned and must outlive the object.
class TFormPlace
{
public:
    TFormPlace(QWidget& window, TSessionFile& sessionFile, QString knotPath = QString());

    const QString& KnotPath() const { return m_knotPath; }
    QString KnotName() const;

    void Restore();
    void Store();

private:
    TKnot* FindPlaceKnot();
    TKnot* GetPlaceKnot();

    QWidget& m_window;
    TSessionFile& m_sessionFile;
    QString m_knotPath;
};
