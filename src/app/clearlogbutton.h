#pragma once

#include <QAbstractButton>

enum class TMessageLevel : quint8;

// The small round-cornered button on the log's splitter that clears the log. It
// shows one of four pictures by the log's overall level: one for a log of
// information only, one each for hints, warnings and errors.
class TClearLogButton : public QAbstractButton
{
    Q_OBJECT
public:
    // The corner size of the outline (the width and height of its corner ellipses).
    static constexpr int kCornerSize = 7;

    explicit TClearLogButton(QWidget* parent = nullptr);

    // Hint 1, warning 2 and error 3 select the second to fourth picture, any
    // other level the first.
    void SetLevel(TMessageLevel level);
    int ImageIndex() const { return m_imageIndex; }
    static int ImageIndexOf(TMessageLevel level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_imageIndex = 0;
    bool m_hot = false;
};
