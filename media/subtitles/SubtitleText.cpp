#include "SubtitleText.h"

#include "media/ffmpeg/AvPointers.h"
#include "media/ffmpeg/OwnInput.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <QLocale>
#include <QString>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iconv.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace media::subtitles {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool Letters(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; });
}

// ---- Encodings ----

struct IconvFree {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// The whole of bytes converted strictly; nothing is guessed or replaced.
bool Convert(std::string_view bytes, const std::string& from, std::string& out)
{
    out.clear();
    const iconv_t opened = iconv_open("UTF-8", from.c_str());
    if (opened == iconv_t(-1))
        return false;
    const std::unique_ptr<void, IconvFree> cd(opened);
    out.resize(bytes.size() + bytes.size() / 2 + 16);
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
    std::size_t inLeft = bytes.size();
    std::size_t done = 0;
    for (bool flushing = false;;) {
        char* to = out.data() + done;
        std::size_t toLeft = out.size() - done;
        // The last call (without input) ends a shift state, as ISO-2022 text has.
        const std::size_t rc = flushing ? iconv(cd.get(), nullptr, nullptr, &to, &toLeft)
                                        : iconv(cd.get(), &in, &inLeft, &to, &toLeft);
        done = std::size_t(to - out.data());
        if (rc != std::size_t(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        if (errno != E2BIG)
            return false;  // a byte that is not of this encoding, or a character cut at the end
        out.resize(out.size() * 2);
    }
    out.resize(done);
    return true;
}

// The bytes hold what no text holds: NUL, or more than the odd control character.
bool Binary(std::string_view bytes)
{
    std::size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            return true;
        // Tab, line ends, form feed and the old end-of-file mark are found in text files.
        if (b < 0x20 && !(b >= 0x09 && b <= 0x0D) && b != 0x1A)
            ++controls;
    }
    return controls * 100 > bytes.size();
}

// UTF-16 without a byte-order mark: subtitle text is largely digits, arrows, commas and
// blanks, so half of its bytes are zero, all on the same side of each pair.
std::string Utf16ByZeros(std::string_view bytes)
{
    const std::size_t pairs = std::min<std::size_t>(bytes.size(), 64 * 1024) / 2;
    if (pairs < 2)
        return {};
    std::size_t highZero = 0, lowZero = 0;  // as little-endian pairs see it
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == 0, second = bytes[2 * i + 1] == 0;
        if (second && !first)
            ++highZero;
        else if (first && !second)
            ++lowZero;
    }
    if (highZero * 10 >= pairs * 3 && lowZero * 10 <= highZero)
        return "UTF-16LE";
    if (lowZero * 10 >= pairs * 3 && highZero * 10 <= lowZero)
        return "UTF-16BE";
    return {};
}

bool HasC1Bytes(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b <= 0x9F;
    });
}

// The encodings to try for uchardet's answer, best first. Where uchardet names an
// encoding that a wider one contains (GB2312 in GB18030, EUC-KR in the Windows Korean
// code page), the wider one comes first, so that no character of a real file is lost.
// Shift-JIS is read as Windows writes it: glibc's own SHIFT_JIS turns the backslash of
// "\N" into a yen sign. The ISO-8859 pages hold no printable character in 0x80-0x9F,
// where the Windows pages of the same scripts put quotes, dashes and letters: such bytes
// mean the Windows page; Latin-1 is always read as Windows-1252, which only adds to it.
std::vector<std::string> Candidates(std::string name, std::string_view bytes)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    if (name == "ASCII" || name == "UTF-8")
        return {"UTF-8"};
    if (name == "GB2312" || name == "GBK" || name == "EUC-CN" || name == "GB18030" || name == "HZ-GB-2312")
        return {"GB18030"};
    if (name == "BIG5" || name == "BIG-5")
        return {"BIG5", "BIG5-HKSCS"};
    if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "CP932")
        return {"CP932", "SHIFT_JIS"};
    if (name == "EUC-KR" || name == "UHC" || name == "CP949")
        return {"CP949", "EUC-KR"};
    if (name == "TIS-620" || name == "ISO-8859-11")
        return {"CP874", name};
    if (name == "ISO-8859-1")
        return {"WINDOWS-1252", name};
    static constexpr std::pair<std::string_view, std::string_view> kWindowsPage[] = {
        {"ISO-8859-15", "WINDOWS-1252"}, {"ISO-8859-2", "WINDOWS-1250"}, {"ISO-8859-16", "WINDOWS-1250"},
        {"ISO-8859-5", "WINDOWS-1251"},  {"ISO-8859-7", "WINDOWS-1253"}, {"ISO-8859-9", "WINDOWS-1254"},
        {"ISO-8859-8", "WINDOWS-1255"},  {"ISO-8859-6", "WINDOWS-1256"}, {"ISO-8859-13", "WINDOWS-1257"},
        {"ISO-8859-4", "WINDOWS-1257"},
    };
    for (const auto& [iso, windows] : kWindowsPage)
        if (name == iso && HasC1Bytes(bytes))
            return {std::string(windows), name};
    return {name};
}

std::string Uchardet(std::string_view bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? name : "";
}

// The encoding and the text in UTF-8 (its byte-order mark dropped), or "" when the bytes
// are not text in any encoding known here. Every answer is checked by converting the
// whole of the bytes with it.
std::string FindEncoding(std::string_view bytes, std::string& utf8)
{
    const auto converts = [&](const std::string& name) {
        if (!Convert(bytes, name, utf8) || Binary(utf8))
            return false;
        if (StartsWith(utf8, kUtf8Bom))
            utf8.erase(0, kUtf8Bom.size());
        return true;
    };
    const auto only = [&](const std::string& name) { return converts(name) ? name : std::string(); };

    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xFE\0\0"sv))
        return only("UTF-32LE");
    if (StartsWith(bytes, "\0\0\xFE\xFF"sv))
        return only("UTF-32BE");
    if (StartsWith(bytes, kUtf8Bom))
        return only("UTF-8");
    if (StartsWith(bytes, "\xFF\xFE"sv))
        return only("UTF-16LE");
    if (StartsWith(bytes, "\xFE\xFF"sv))
        return only("UTF-16BE");
    if (const std::string utf16 = Utf16ByZeros(bytes); !utf16.empty())
        return only(utf16);
    if (Binary(bytes))
        return {};
    if (converts("UTF-8"))
        return "UTF-8";
    const std::string guess = Uchardet(bytes);
    if (guess.empty())
        return {};
    for (const std::string& name : Candidates(guess, bytes))
        if (converts(name))
            return name;
    return {};
}

// ---- Reading with FFmpeg ----

// The readers of the text subtitle formats FFmpeg knows: the only ones a probe may pick,
// so that no reader of pictures or sound runs on a file given as subtitles.
constexpr std::string_view kTextFormats[] = {"aqtitle", "ass",      "jacosub", "lrc",       "microdvd",   "mpl2",
                                             "mpsub",   "pjs",      "realtext", "sami",     "scc",        "srt",
                                             "stl",     "subviewer", "subviewer1", "vplayer", "webvtt"};

struct Memory {
    std::string_view bytes;
    std::size_t at = 0;
};

int ReadMemory(void* opaque, std::uint8_t* buffer, int size)
{
    auto* memory = static_cast<Memory*>(opaque);
    if (size <= 0 || memory->at >= memory->bytes.size())
        return AVERROR_EOF;
    const std::size_t n = std::min(std::size_t(size), memory->bytes.size() - memory->at);
    std::memcpy(buffer, memory->bytes.data() + memory->at, n);
    memory->at += n;
    return int(n);
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(opaque);
    const auto size = std::int64_t(memory->bytes.size());
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return size;
    const std::int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(memory->at)
                                                     : whence == SEEK_END ? size
                                                                          : -1;
    if (from < 0 || offset < -from || offset > size - from)
        return AVERROR(EINVAL);
    memory->at = std::size_t(from + offset);
    return from + offset;
}

const AVInputFormat* FormatByExtension(const std::string& name)
{
    const std::string extension = LowerAscii(fs::path(name).extension().string());
    if (extension == ".srt")
        return av_find_input_format("srt");
    if (extension == ".ass" || extension == ".ssa")
        return av_find_input_format("ass");
    if (extension == ".vtt")
        return av_find_input_format("webvtt");
    return nullptr;
}

// The text subtitle format FFmpeg finds the text to be in, or null.
const AVInputFormat* FormatByProbe(std::string_view utf8, const std::string& name)
{
    std::string start(utf8.substr(0, 1 << 20));
    const int size = int(start.size());
    start.append(AVPROBE_PADDING_SIZE, '\0');
    AVProbeData probe{};
    probe.filename = name.c_str();
    probe.buf = reinterpret_cast<unsigned char*>(start.data());
    probe.buf_size = size;
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    if (!format || score <= AVPROBE_SCORE_RETRY ||
        std::find(std::begin(kTextFormats), std::end(kTextFormats), format->name) == std::end(kTextFormats))
        return nullptr;
    return format;
}

// Times beyond this are broken, and could not be added without overflow.
constexpr long long kLatestMs = 100LL * 24 * 3600 * 1000;

enum class Outcome { NotSubtitles, NoGoodTimes, Read };

// A time as the text writes it ("01:02:03,450", "1:02:03.45"), in ms; -1 when the text
// at that place is not one.
long long TimeAt(std::string_view text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    long long parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t from = at;
        while (at < text.size() && at - from < 9 && text[at] >= '0' && text[at] <= '9')
            parts[i] = parts[i] * 10 + (text[at++] - '0');
        if (at == from || at >= text.size())
            return -1;
        const char separator = text[at];
        if (i < 2 ? separator != ':' : separator != ',' && separator != '.')
            return -1;
        ++at;
    }
    long long fraction = 0;
    int digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
        if (digits < 3)
            fraction = fraction * 10 + (text[at] - '0');
    if (digits == 0)
        return -1;
    for (; digits < 3; ++digits)
        fraction *= 10;
    return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000 + fraction;
}

// Whether the line FFmpeg read an event from says it ends before it starts. FFmpeg's
// readers show such a line until the next one starts, which can be minutes: it is a
// broken time, and left out. The SubRip and SSA readers give the place of the line.
bool EndsBeforeItStarts(std::string_view utf8, std::int64_t place, std::string_view format)
{
    if (place < 0 || std::uint64_t(place) >= utf8.size())
        return false;
    std::string_view line = utf8.substr(std::size_t(place));
    line = line.substr(0, line.find('\n'));
    std::size_t at = 0;
    if (format == "srt") {
        const long long start = TimeAt(line, at);
        const std::size_t arrow = line.find("-->", at);
        if (start < 0 || arrow == std::string_view::npos)
            return false;
        at = arrow + 3;
        const long long end = TimeAt(line, at);
        return end >= 0 && end < start;
    }
    if (format == "ass" && StartsWith(line, "Dialogue:") && (at = line.find(',')) != std::string_view::npos) {
        ++at;
        const long long start = TimeAt(line, at);
        if (start < 0 || at >= line.size() || line[at] != ',')
            return false;
        ++at;
        const long long end = TimeAt(line, at);
        return end >= 0 && end < start;
    }
    return false;
}

// FFmpeg's SubRip reader adds an entry whose time line it cannot read ("00:00:xx,000",
// "->") to the text of the entry before. That entry keeps its own text: the text is cut
// at a line that starts like a time and has an arrow, with the entry's number before it.
void CutForeignEntry(AVPacket* packet)
{
    const std::string_view text(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size));
    std::size_t previous = std::string_view::npos;  // the start of the line before
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const std::size_t arrow = line.find("->");
        if (arrow != std::string_view::npos && !line.empty() && line[0] >= '0' && line[0] <= '9' &&
            line.substr(0, arrow).find(':') != std::string_view::npos) {
            std::size_t cut = at;
            if (previous != std::string_view::npos) {
                const std::string_view number = text.substr(previous, at - previous);
                if (number.find_first_not_of("0123456789\r\n") == std::string_view::npos)
                    cut = previous;
            }
            while (cut > 0 && (text[cut - 1] == '\n' || text[cut - 1] == '\r'))
                --cut;
            if (av_packet_make_writable(packet) < 0)
                return;
            // What the decoder may read past the end stays zero.
            std::memset(packet->data + cut, 0, std::size_t(packet->size) - cut);
            packet->size = int(cut);
            return;
        }
        previous = at;
        at = end + 1;
    }
}

void Decode(AVCodecContext* decoder, AVPacket* packet, AVRational timeBase, std::string_view utf8,
            std::string_view format, std::vector<SubtitleEvent>& events)
{
    if (packet->pts == AV_NOPTS_VALUE || packet->duration <= 0 || EndsBeforeItStarts(utf8, packet->pos, format))
        return;
    const long long startMs = av_rescale_q(packet->pts, timeBase, AVRational{1, 1000});
    const long long lengthMs = av_rescale_q(packet->duration, timeBase, AVRational{1, 1000});
    if (startMs < 0 || startMs > kLatestMs || lengthMs <= 0 || lengthMs > kLatestMs)
        return;
    if (format == "srt")
        CutForeignEntry(packet);
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(decoder, &subtitle, &got, packet) < 0 || !got)
        return;
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect* rect = subtitle.rects[i];
        if (rect && rect->type == SUBTITLE_ASS && rect->ass)
            events.push_back({startMs, startMs + lengthMs, rect->ass});
    }
    avsubtitle_free(&subtitle);
}

// WebVTT without its STYLE and REGION blocks: FFmpeg's reader (5.1) stops at the first,
// and reads no cue at all. Their looks are not drawn here.
std::string WithoutStyleBlocks(std::string_view vtt)
{
    std::string kept;
    kept.reserve(vtt.size());
    for (std::size_t at = 0; at < vtt.size();) {
        // A block runs to the first empty line.
        std::size_t end = at;
        while (end < vtt.size()) {
            const std::size_t lineEnd = std::min(vtt.find('\n', end), vtt.size());
            const std::string_view line = vtt.substr(end, lineEnd - end);
            end = std::min(lineEnd + 1, vtt.size());
            if (line.empty() || line == "\r")
                break;
        }
        const std::string_view block = vtt.substr(at, end - at);
        const std::string_view first = block.substr(0, block.find_first_of("\r\n"));
        const bool style = (StartsWith(first, "STYLE") || StartsWith(first, "REGION")) &&
                           first.find_first_not_of(" \t", first[0] == 'S' ? 5 : 6) == std::string_view::npos &&
                           block.find("-->") == std::string_view::npos;
        if (!style)
            kept.append(block);
        at = end;
    }
    return kept;
}

Outcome ReadEvents(std::string_view utf8, const AVInputFormat* format, SubtitleFile& out)
{
    const std::string vtt = std::string_view(format->name) == "webvtt" ? WithoutStyleBlocks(utf8) : std::string();
    Memory memory{vtt.empty() ? utf8 : std::string_view(vtt)};
    IoContextPtr io;
    InputPtr input;  // reads through io: closed first
    if (OpenOwnInput(&memory, ReadMemory, SeekMemory, "", format, {}, io, input) < 0)
        return Outcome::NotSubtitles;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (index < 0)
        return Outcome::NotSubtitles;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (int(i) != index)
            input->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* stream = input->streams[index];
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB) || !codec || stream->time_base.num <= 0 ||
        stream->time_base.den <= 0)
        return Outcome::NotSubtitles;
    const CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return Outcome::NotSubtitles;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Outcome::NotSubtitles;

    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Outcome::NotSubtitles;
    bool anyLine = false;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            anyLine = true;
            Decode(decoder.get(), packet.get(), stream->time_base, utf8, input->iformat->name, out.events);
        }
        av_packet_unref(packet.get());
    }
    if (out.events.empty())
        return anyLine ? Outcome::NoGoodTimes : Outcome::NotSubtitles;
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const SubtitleEvent& a, const SubtitleEvent& b) { return a.startMs < b.startMs; });
    if (decoder->subtitle_header && decoder->subtitle_header_size > 0)
        out.header.assign(reinterpret_cast<const char*>(decoder->subtitle_header),
                          std::size_t(decoder->subtitle_header_size));
    return Outcome::Read;
}

std::string NameOf(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

bool Fail(const std::string& path, std::string_view what, std::string& error)
{
    error = "The subtitle file \"" + NameOf(path) + "\" " + std::string(what);
    return false;
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

constexpr std::string_view kTooLarge = "is larger than 16 MB, more than any subtitle file holds.";

// ---- Files beside a source ----

// The two-letter code of a language part of a name ("de", "ger", "deu"), or "".
std::string LanguageCode(std::string_view part)
{
    const QString code = QString::fromLatin1(part.data(), qsizetype(part.size())).toLower();
    const QLocale::Language language =
        QLocale::codeToLanguage(code, part.size() == 2 ? QLocale::ISO639Part1 : QLocale::ISO639Alpha3);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    return QLocale::languageToCode(language, QLocale::ISO639Part1).toStdString();
}

bool SubtitleExtension(std::string_view extension)
{
    const std::string lower = LowerAscii(extension);
    return lower == "srt" || lower == "ass" || lower == "ssa" || lower == "vtt";
}

// Whether a file name is "<base>.<ext>" or "<base>.<lang>.<ext>"; its language when so.
bool BesideName(const std::string& name, const std::string& base, std::string& language)
{
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    const std::string_view rest = std::string_view(name).substr(base.size() + 1);
    const std::size_t dot = rest.rfind('.');
    if (!SubtitleExtension(dot == std::string_view::npos ? rest : rest.substr(dot + 1)))
        return false;
    language.clear();
    if (dot == std::string_view::npos)
        return true;
    const std::string_view part = rest.substr(0, dot);
    if ((part.size() != 2 && part.size() != 3) || !Letters(part))
        return false;
    language = LanguageCode(part);
    return true;
}

}  // namespace

std::string DetectEncoding(std::string_view bytes)
{
    std::string utf8;
    return FindEncoding(bytes, utf8);
}

bool ToUtf8(std::string_view bytes, const std::string& encoding, std::string& out)
{
    if (!Convert(bytes, encoding, out)) {
        out.clear();
        return false;
    }
    if (StartsWith(out, kUtf8Bom))
        out.erase(0, kUtf8Bom.size());
    return true;
}

bool ParseSubtitleBytes(std::string_view bytes, const std::string& name, SubtitleFile& out, std::string& error)
{
    out = {};
    error.clear();
    if (bytes.empty())
        return Fail(name, "is empty.", error);
    if (bytes.size() > kMostSubtitleBytes)
        return Fail(name, kTooLarge, error);
    std::string utf8;
    const std::string encoding = FindEncoding(bytes, utf8);
    if (encoding.empty() && !Binary(bytes))  // text, but not all of it in one encoding
        return Fail(name,
                    "holds bytes that are not text in its encoding. Saving it again as UTF-8 in a text editor "
                    "may mend it.",
                    error);
    if (encoding.empty())
        return Fail(name, "is not text.", error);
    if (utf8.find_first_not_of(" \t\r\n\f\v") == std::string::npos)
        return Fail(name, "is empty.", error);

    // The reader the extension names; where that finds nothing (an .ass file saved as
    // .srt, or a name without a known extension), the one FFmpeg finds the text to be in.
    const AVInputFormat* byName = FormatByExtension(name);
    Outcome best = Outcome::NotSubtitles;
    if (byName) {
        best = ReadEvents(utf8, byName, out);
        if (best == Outcome::Read) {
            out.encoding = encoding;
            return true;
        }
        out = {};
    }
    const AVInputFormat* byProbe = FormatByProbe(utf8, name);
    if (byProbe && byProbe != byName) {
        const Outcome probed = ReadEvents(utf8, byProbe, out);
        if (probed == Outcome::Read) {
            out.encoding = encoding;
            return true;
        }
        out = {};
        best = std::max(best, probed);
    }
    return Fail(name,
                best == Outcome::NoGoodTimes ? "holds no subtitle line with good times."
                                             : "is not a subtitle file this program can read.",
                error);
}

bool ReadSubtitleFile(const std::string& path, SubtitleFile& out, std::string& error)
{
    out = {};
    error.clear();
    const auto failed = [&](int code) {
        if (code == ENOENT || code == ENOTDIR)
            return Fail(path, "does not exist.", error);
        return Fail(path, "cannot be read: " + std::generic_category().message(code) + ".", error);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return Fail(path, "is not a file.", error);
    if (std::uint64_t(st.st_size) > kMostSubtitleBytes)
        return Fail(path, kTooLarge, error);
    // Not blocking: a file swapped for a pipe after the check above is not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    const Descriptor closing{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(path, "is not a file.", error);
    // One byte over the limit is enough to tell a file that grew since.
    std::string bytes(std::size_t(kMostSubtitleBytes) + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        done += std::size_t(n);
    }
    bytes.resize(done);
    return ParseSubtitleBytes(bytes, path, out, error);
}

std::vector<FoundSubtitle> SubtitlesBeside(const std::string& source)
{
    std::vector<FoundSubtitle> found;
    fs::path place(source);
    if (!place.has_filename())
        place = place.parent_path();  // "Film/" names the folder "Film"
    std::error_code ec;
    const bool folder = fs::is_directory(place, ec);
    const std::string base = (folder ? place.filename() : place.stem()).string();
    if (base.empty() || base == "." || base == "..")
        return found;
    // A disc's folder may hold its subtitles or have them beside it.
    std::vector<fs::path> folders;
    if (folder)
        folders.push_back(place);
    folders.push_back(place.has_parent_path() ? place.parent_path() : fs::path("."));
    for (const fs::path& in : folders) {
        std::vector<FoundSubtitle> here;
        for (fs::directory_iterator it(in, ec), end; !ec && it != end; it.increment(ec)) {
            std::string language;
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (BesideName(name, base, language) && it->is_regular_file(typeError))
                here.push_back({it->path().string(), language});
        }
        std::sort(here.begin(), here.end(),
                  [](const FoundSubtitle& a, const FoundSubtitle& b) { return a.path < b.path; });
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

bool IsSubtitleFile(const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    return extension.size() > 1 && SubtitleExtension(std::string_view(extension).substr(1));
}

}  // namespace media::subtitles
