/*
 * Fills a platform open-file record from the arguments, runs the save or the open dialog, and
 * turns the chosen path back into a QString. A failed dialog gives a null string, and tooLong then
 * tells a too-small buffer apart from a cancel.
 */
#include "AskFile.h"

#include <cstring>

QString AskFile(bool save, QWidget* owner, const char* title, const char* filter, platform::DWORD flags,
                const QString& start, const QString& startDir, bool* tooLong)
{
    if (tooLong)
        *tooLong = false;
    char file[platform::MAX_PATH] = {};
    const QByteArray initial = start.toUtf8();
    // A start name longer than kMaxPathBytes is dropped, so the dialog opens with no name; the
    // zero-filled buffer still ends in a terminator.
    if (initial.size() <= kMaxPathBytes)
        std::memcpy(file, initial.constData(), std::size_t(initial.size()));
    const QByteArray dir = startDir.toUtf8();
    platform::OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    // The dialog is told of one byte fewer than the buffer holds, so the last byte keeps the zero
    // from the initializer.
    ofn.nMaxFile = kMaxPathBytes;
    // The record holds dir's pointer, so dir must live until the dialog returns; an empty dir
    // passes null and the dialog picks its own folder.
    ofn.lpstrInitialDir = dir.isEmpty() ? nullptr : dir.constData();
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    const platform::BOOL chosen = save ? platform::GetSaveFileNameA(&ofn) : platform::GetOpenFileNameA(&ofn);
    // A cancel leaves no extended error; only a path too long for the buffer sets tooLong.
    if (!chosen && tooLong)
        *tooLong = platform::CommDlgExtendedError() == platform::FNERR_BUFFERTOOSMALL;
    return chosen ? QString::fromUtf8(file) : QString();
}
