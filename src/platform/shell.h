#pragma once

#include <QString>
#include <QStringList>

// Handing files, addresses and programs to the desktop. Arguments always travel
// as a list and reach the program as they are: no shell ever reads them.

enum class TShellErrors { Quiet, Raise };

// Opens target, a local file or folder or an address with a scheme ("https:",
// "mailto:"), with the desktop's default application. With arguments, target is
// instead started as a program (a bare name is looked up in PATH) with those
// arguments. Shows the wait cursor meanwhile and answers success.
//
// Success only means that the launcher started: the desktop's launcher may still
// fail to find an application. There is no "Open with" fallback here; desktops
// that have an application chooser show it from their own launcher.
//
// With TShellErrors::Raise a failure throws TError: "Path not found: %1" when the
// folder is missing, or the item is missing or unreadable and target ends with a
// separator; "File not found: %1" when the item is missing or unreadable;
// "Could not launch "%1"" otherwise.
bool ShellOpen(const QString& target, const QStringList& arguments = {},
               TShellErrors errors = TShellErrors::Quiet);

// Opens a web address ("https://...", or "www.example.com", taken as http) in the
// desktop's web browser. Other schemes are refused, so an address that came from
// outside cannot make this open a local file or a custom handler. False when the
// address is refused or no launcher could be started.
bool OpenInBrowser(const QString& address);

// Starts program with arguments in program's folder and waits until it ends or
// timeoutMs passes (-1: no limit). Its standard input is empty; its standard
// output goes to outputFile (created or truncated) when one is given and is
// discarded otherwise, as is its standard error. A program still running at the
// timeout is ended, so that it cannot go on writing into files the caller is about
// to read or remove. Answers whether the program could be started.
bool RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs = -1,
                const QString& outputFile = QString());
