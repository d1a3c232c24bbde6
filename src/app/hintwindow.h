#pragma once

#include <QLabel>
#include <QPoint>

// A small top-level window that shows a hint beside the pointer or a list: the
// application's tool-tip colours, word-wrapped at a third of the screen's width.
// It never takes the focus or the mouse. The owner keeps it and moves it.
class THintWindow : public QLabel
{
    Q_OBJECT
public:
    explicit THintWindow(QWidget* owner = nullptr);

    // Shows text with its top-left at globalPoint, kept on the screen; an empty
    // text hides the window. Lines wrap at maxWidth, or at MaxWidthAt when 0.
    void ShowHint(const QString& text, QPoint globalPoint, int maxWidth = 0);
    // As ShowHint, but the text is rich text (the palette's bold first line).
    void ShowRichHint(const QString& html, QPoint globalPoint, int maxWidth = 0);
    void HideHint() { hide(); }

    // A third of the width of the screen at globalPoint.
    static int MaxWidthAt(QPoint globalPoint);

private:
    void Place(QPoint globalPoint, int maxWidth);
};
