/*
 * Opens one disc title for FFmpeg. Disc::Open reads the layout, Resolve turns the user's choice
 * into a title, chapters and sound (helped by the picked title set and the user's language), and
 * the title's packs and cells go into m_stream. OpenOwnInput then reads that stream through
 * ReadTitle and SeekTitle with the MPEG program stream demuxer. Teardown order matters: the format
 * reads through m_avio, and m_avio calls into m_stream.
 */
#include "DiscSource.h"

#include "media/source/FileSource.h"

namespace media::disc {
namespace {

// FFmpeg's read callback: opaque is taken as the TitleStream that Open hands to OpenOwnInput, so
// m_stream must outlive m_avio.
int ReadTitle(void* opaque, std::uint8_t* buffer, int size)
{
    return static_cast<TitleStream*>(opaque)->Read(buffer, size);
}

std::int64_t SeekTitle(void* opaque, std::int64_t offset, int whence)
{
    return static_cast<TitleStream*>(opaque)->Seek(offset, whence);
}

}  // namespace

DiscSource::~DiscSource()
{
    Close();
}

// Releases in dependency order: the format, then the I/O that feeds it, then the stream it reads.
// Assigning a fresh TitleStream drops its packs, spans and stop state before the disc goes.
void DiscSource::Close()
{
    m_format.reset();
    m_avio.reset();
    m_stream = TitleStream();
    m_disc.reset();
}

// Gives 0 when there is no title or the resolved audio index lies outside the title's tracks.
int DiscSource::AudioStreamId() const
{
    const DiscTitle* title = Title();
    return title && m_choice.audio >= 0 && m_choice.audio < int(title->audio.size())
               ? title->audio[std::size_t(m_choice.audio)].streamId
               : 0;
}

// Every failure of Disc::Open other than NoTitle is reported as Damaged, including a Missing
// status from the disc.
DiscSource::Status DiscSource::Open(const DiscPlace& place, const DiscChoice& choice, AVIOInterruptCB interrupt,
                                    std::string& error)
{
    Close();
    DiscStatus status = DiscStatus::Opened;
    m_disc = Disc::Open(place, status, error);
    if (!m_disc)
        return status == DiscStatus::NoTitle ? Status::NoTitle : Status::Damaged;
    m_choice = Resolve(m_disc->Layout(), choice, m_disc->PickedTitleSet(), media::UserLanguage());
    const DiscTitle* title = Title();
    if (!title) {
        error = "The disc holds no title that can be played.";
        return Status::NoTitle;
    }
    std::unique_ptr<Packs> packs = m_disc->TitlePacks(*title, error);
    if (!packs)
        return Status::Missing;
    // Copies the interrupt so TitleStream can poll it while it scans units and on each read.
    const auto abort = [interrupt] { return interrupt.callback && interrupt.callback(interrupt.opaque); };
    // When the stream did not open, the only cause reported apart from a cancel is Missing; this
    // covers both cells outside the packs and a title with no video.
    if (!m_stream.Open(std::move(packs), m_disc->Cells(*title, m_choice), abort, error))
        return m_stream.Stopped() == TitleStream::Stop::Aborted ? Status::Aborted : Status::Missing;

    // The title is an MPEG program stream, whatever its first packs look like.
    const int rc = OpenOwnInput(&m_stream, ReadTitle, SeekTitle, place.root.c_str(), av_find_input_format("mpeg"),
                                interrupt, m_avio, m_format);
    // Probing may hit a scrambled pack even though the demuxer opens. So the stop state is checked
    // even when rc is not negative, and Close leaves IsOpen false.
    if (rc < 0 || m_stream.Stopped() == TitleStream::Stop::Scrambled) {
        const bool scrambled = m_stream.Stopped() == TitleStream::Stop::Scrambled;
        error = scrambled ? "The disc is scrambled, and this system's disc library cannot unscramble it."
                          : "The title's video cannot be read.";
        Close();
        return scrambled ? Status::Scrambled : Status::Unreadable;
    }
    return Status::Opened;
}

}  // namespace media::disc
