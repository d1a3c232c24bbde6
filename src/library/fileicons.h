#pragma once

#include <QString>

// The small pictures of folders and file types, as the desktop's icon theme
// draws them, added to the small class image list once each and kept for the
// program's life. Where the theme has no picture (or there is no GUI
// application), our own generic folder or file picture stands in. Main thread
// only.

// The one folder picture.
int FolderIconIndex();
// The picture of the type of fileName, which need not exist: the type is found
// by its name alone. Cached per extension, ignoring letter case.
int FileTypeIconIndex(const QString& fileName);
