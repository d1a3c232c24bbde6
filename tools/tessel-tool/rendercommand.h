#pragma once

#include <QStringList>

// tessel-tool render FILE OUT.png: a picture of the document as the sheet shows it.
int RunRenderCommand(const QStringList& arguments);
