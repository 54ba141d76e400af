#pragma once
// A disc's title opened for FFmpeg: the disc's layout read, the user's choice of title,
// chapters and sound resolved, and the title's packs handed to the program stream reader
// through an I/O of our own (media/source/disc/TitleStream).

#include "media/ffmpeg/AvPointers.h"
#include "media/source/disc/DiscReader.h"
#include "media/source/disc/TitleStream.h"

#include <memory>
#include <string>

namespace media::disc {

class DiscSource {
public:
    DiscSource() = default;
    ~DiscSource();
    DiscSource(const DiscSource&) = delete;
    DiscSource& operator=(const DiscSource&) = delete;

    enum class Status { Opened, Damaged, NoTitle, Missing, Scrambled, Unreadable, Aborted };
    // Opens the chosen title; a readable text in error when it cannot.
    Status Open(const DiscPlace& place, const DiscChoice& choice, AVIOInterruptCB interrupt, std::string& error);
    void Close();

    AVFormatContext* Format() const { return m_format.get(); }
    bool IsOpen() const { return m_format != nullptr; }
    const DiscLayout& Layout() const { return m_disc->Layout(); }
    const DiscChoice& Choice() const { return m_choice; }
    const DiscTitle* Title() const { return m_disc ? m_disc->Layout().Title(m_choice.title) : nullptr; }
    // The stream id of the chosen sound track, 0 when the disc does not say.
    int AudioStreamId() const;
    const TitleStream& Stream() const { return m_stream; }

private:
    std::unique_ptr<Disc> m_disc;
    DiscChoice m_choice;
    TitleStream m_stream;
    IoContextPtr m_avio;
    InputPtr m_format;  // reads through m_avio: closed first
};

}  // namespace media::disc
