#pragma once

#include <QString>

// Opens a web page, a mail link or a document with the program the desktop
// associates with it. Behind a seam so that tests can record what was opened.
class Shell
{
public:
    virtual ~Shell() = default;
    // `target` is a URL ("http://…", "mailto:…") or a file path; false when
    // nothing could open it.
    virtual bool open(const QString &target) = 0;

    static Shell &current();
    // Does not take ownership; nullptr restores the desktop's.
    static void install(Shell *shell);
};

inline bool shellOpen(const QString &target)
{
    return Shell::current().open(target);
}

// Opens `target`; when nothing can, says so in a box that names it, so that
// a click is never answered by silence.
bool openOrSay(const QString &target);
