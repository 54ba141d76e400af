/*
 * Opens one regular file by path on a descriptor it owns and gives FFmpeg read and seek callbacks
 * over that descriptor through OpenOwnInput. m_io is the state they share: both callbacks get it
 * back as opaque and read the descriptor and the interrupt from it. Close takes things down in a
 * set order: the container, then the I/O context, then the descriptor.
 */
#include "FileSource.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {
namespace {

int ReadFile(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<FileSource::Io*>(opaque);
    // FFmpeg asks the interrupt only of the I/O it opens itself: ours asks before each read.
    if (self->interrupt.callback && self->interrupt.callback(self->interrupt.opaque))
        return AVERROR_EXIT;
    const int fd = self->fd;
    // A read cut by a signal is tried again; any other failure goes back to FFmpeg as its errno
    // code.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, std::size_t(size));
        if (n > 0)
            return int(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence)
{
    const int fd = static_cast<FileSource::Io*>(opaque)->fd;
    // AVSEEK_SIZE asks for the size and moves nothing; fstat gives it without touching the file
    // offset.
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a flag FFmpeg may add to whence, and lseek knows no such flag, so it is
    // masked off.
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

}  // namespace

FileSource::~FileSource()
{
    Close();
}

void FileSource::Close()
{
    // The container reads through m_avio, and m_avio's callbacks use the descriptor, so each is
    // released before what it reads from.
    m_format.reset();
    m_avio.reset();
    if (m_io.fd >= 0) {
        ::close(m_io.fd);
        m_io.fd = -1;
    }
}

int FileSource::Open(const std::string& path, AVIOInterruptCB interrupt)
{
    Close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return kNotAFile;
    // O_NONBLOCK keeps the open itself from waiting if the path has become a pipe since the stat;
    // the fstat after it checks what was actually opened.
    m_io.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_io.fd < 0 || ::fstat(m_io.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return kNotAFile;
    }
    // Set before OpenOwnInput, so the reads that open the container already ask it.
    m_io.interrupt = interrupt;
    const int rc = OpenOwnInput(&m_io, ReadFile, SeekFile, path.c_str(), nullptr, interrupt, m_avio, m_format);
    if (rc < 0)
        Close();
    return rc;
}

bool FileSource::RandomAccess() const
{
    // False before a successful Open and after Close, when m_avio is null.
    return m_avio && (m_avio->seekable & AVIO_SEEKABLE_NORMAL);
}

}  // namespace media
