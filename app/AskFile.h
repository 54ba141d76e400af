#pragma once
// The program's open and save dialogs as the pages and dialogs ask them.

#include "platform/FileDialog.h"

#include <QString>

class QWidget;

// The job keeps paths in 260-byte buffers: 259 bytes and the terminator.
inline constexpr int kMaxPathBytes = int(platform::MAX_PATH) - 1;

// Runs one of the file dialogs from start (a name, or none) in startDir (or the dialog's
// own choice); the chosen path, or null on cancel. A choice too long for the job is null
// too, with tooLong set when asked for.
QString AskFile(bool save, QWidget* owner, const char* title, const char* filter, platform::DWORD flags,
                const QString& start, const QString& startDir = {}, bool* tooLong = nullptr);
