/*
 * Shortens a compiler's source path to a unit name for messages. It reports a failed consistency
 * check with that name and then ends the process.
 */
#include "CxCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef QX_SOURCE_ROOT
#define QX_SOURCE_ROOT ""
#endif

const char* CxSourceUnit(const char* file, char* buffer, unsigned capacity)
{
    const std::size_t rootLen = std::strlen(QX_SOURCE_ROOT);
    // With QX_SOURCE_ROOT "", nothing is stripped. "../common/misc/CxWMEncoder.cpp" ends as
    // "common/misc/CxWMEncoder".
    if (std::strncmp(file, QX_SOURCE_ROOT, rootLen) == 0)
        file += rootLen;
    // Through the compiler cache, units are named relative to the build folder in the tree.
    while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0)
        file += file[1] == '.' ? 3 : 2;
    std::size_t len = std::strlen(file);
    const char* dot = std::strrchr(file, '.');
    const char* slash = std::strrchr(file, '/');
    // Only a dot after the last slash starts an extension; a dot in a folder name is kept.
    if (dot && (!slash || dot > slash))
        len = std::size_t(dot - file);
    std::snprintf(buffer, capacity, "%.*s", int(len), file);
    return buffer;
}

void CxCheckFailed(const char* text, const char* file)
{
    char unit[512];
    std::fprintf(stderr, "Consistency check failed: %s, in %s\n", text, CxSourceUnit(file, unit, sizeof unit));
    // stderr is flushed before abort, which ends the process without the usual exit steps.
    std::fflush(stderr);
    std::abort();
}
