/*
 * Completes a message's caption and text, then lets the installed hook show it and return the
 * button pressed. Without a hook the message goes to standard error as one caption-and-text line,
 * and DismissAnswer supplies the result. The hook and the default caption live in function-local
 * statics, created on first use, which the two setters replace and ShowMessageBox reads without a
 * lock.
 */
#include "platform/messagebox.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

TMessageBoxHook& InstalledHook()
{
    static TMessageBoxHook hook;
    return hook;
}

QString& ProgramCaption()
{
    static QString caption;
    return caption;
}

} // namespace

TMessageResult DismissAnswer(TMessageButtons buttons)
{
    switch (buttons) {
    case TMessageButtons::Ok:
        return TMessageResult::Ok;
    case TMessageButtons::YesNo:
        return TMessageResult::No;
    case TMessageButtons::AbortRetryIgnore:
        return TMessageResult::Abort;
    case TMessageButtons::OkCancel:
    case TMessageButtons::YesNoCancel:
    case TMessageButtons::RetryCancel:
        break;
    }
    return TMessageResult::Cancel;
}

void SetMessageBoxHook(TMessageBoxHook hook)
{
    InstalledHook() = std::move(hook);
}

void SetMessageBoxCaption(const QString& caption)
{
    ProgramCaption() = caption;
}

QString MessageBoxText(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    // The comparison is by character code, so text ending in a space, a line break or "!" stays as
    // it is. "Saved" becomes "Saved." and "Details:" becomes "Details:.".
    if (last > u'!' && last != u'.' && last != u'?')
        return text + u'.';
    return text;
}

TMessageResult ShowMessageBox(const QString& text, const QString& caption, TMessageBoxFlags flags)
{
    QString shownCaption = caption;
    if (shownCaption.isEmpty())
        shownCaption = ProgramCaption();
    if (shownCaption.isEmpty())
        shownCaption = QGuiApplication::applicationDisplayName();
    const QString shownText = MessageBoxText(text);

    if (const TMessageBoxHook& hook = InstalledHook())
        return hook(shownText, shownCaption, flags);

    const QByteArray line = (shownCaption + QStringLiteral(": ") + shownText + u'\n').toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    return DismissAnswer(flags.buttons);
}
