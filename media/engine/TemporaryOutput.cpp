#include "TemporaryOutput.h"

#include "media/engine/FilePaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {
namespace {

// Whether name is one of the run's temporary names for the output called base:
// ".BASE.NNNNNN.part".
bool IsTemporaryName(const std::string& name, const std::string& base)
{
    const std::string head = "." + base + ".", tail = ".part";
    if (name.size() != head.size() + 6 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(head.size()), name.end() - std::ptrdiff_t(tail.size()),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the open file fd is still the one at path (device and inode).
bool StillAt(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The temporary files of the output that no run holds locked: what runs that were killed
// left behind. One is removed only while locked here, so a run that has just made its
// file (and locks it a moment later) finds its file gone and makes another.
void RemoveAbandonedTemporaryFiles(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, base))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

TemporaryOutput::~TemporaryOutput()
{
    Discard();
}

bool TemporaryOutput::Make(const std::string& path, const std::vector<std::string>& sources, Failure& failure)
{
    if (path.empty()) {
        failure = {Fault::NotConfigured, "No output file is set."};
        return false;
    }
    for (const std::string& source : sources)
        if (!source.empty() && SameFile(path, source)) {
            failure = {Fault::OutputIsSource,
                       "The output file \"" + path + "\" is the source file itself; choose another name."};
            return false;
        }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        failure = {Fault::OutputUnwritable, "The output \"" + path + "\" is not a file."};
        return false;
    }
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        failure = {Fault::OutputUnwritable, "The output folder \"" + folder + "\" does not exist."};
        return false;
    }
    RemoveAbandonedTemporaryFiles(folder, BaseName(path));
    // A name of its own beside the output, made anew, so that nothing else is overwritten,
    // and locked for as long as the run may write it.
    std::random_device rd;
    int fd = -1;
    for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%06u.part", unsigned(rd() % 1000000u));
        m_path = folder + "/." + BaseName(path) + suffix;
        fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillAt(fd, m_path))) {
            // Another run took it for a leftover in the moment before the lock.
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        failure = {Fault::OutputUnwritable,
                   "The output folder \"" + folder + "\" cannot be written: " + std::strerror(errno) + "."};
        m_path.clear();
        return false;
    }
    m_output = path;
    m_lockFd = fd;
    return true;
}

bool TemporaryOutput::Commit(Failure& failure)
{
    if (::rename(m_path.c_str(), m_output.c_str()) != 0) {
        failure = {Fault::OutputUnwritable,
                   "The output file \"" + m_output + "\" cannot be replaced: " + std::strerror(errno) + "."};
        return false;
    }
    m_committed = true;
    ReleaseLock();
    return true;
}

void TemporaryOutput::Discard()
{
    if (m_committed)
        return;
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
    ReleaseLock();
}

void TemporaryOutput::ReleaseLock()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

}  // namespace media
