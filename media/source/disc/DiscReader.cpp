/*
 * Finds and opens a video disc and turns its information files into a DiscLayout and the sector
 * ranges of each chapter. FindDisc comes first: it settles what a path names and fills a
 * DiscPlace. Disc::Open reads that place through libdvdread, or takes copied pieces as one title.
 * It keeps m_cells in step with m_layout.titles by index. TitlePacks then gives the packs of a
 * title's video, read through the library or straight from the pieces. Cells gives the ranges a
 * choice covers within those packs.
 */
#include "DiscReader.h"

#include "DiscPacks.h"

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
}

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media::disc {
namespace {

// VTS_01_1.VOB: the title set and the piece; VIDEO_TS.IFO and the rest of a disc's files.
const QRegularExpression kTitleSetFile(QStringLiteral("^VTS_(\\d\\d)_(\\d)\\.(VOB|IFO|BUP)$"),
                                       QRegularExpression::CaseInsensitiveOption);
// Any of a disc's own files; a file path is taken only when it matches.
const QRegularExpression kDiscFile(QStringLiteral("^(VIDEO_TS\\.(VOB|IFO|BUP)|VTS_\\d\\d_\\d\\.(VOB|IFO|BUP))$"),
                                   QRegularExpression::CaseInsensitiveOption);

// The entry of dir called name whatever its case (discs copied from other systems).
QString EntryIn(const QDir& dir, const QString& name)
{
    // Lists the folder on every call, hidden entries included; an empty string when nothing
    // matches.
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

bool HoldsDiscFiles(const QDir& dir)
{
    // Either the information file or its backup is enough.
    return !EntryIn(dir, QStringLiteral("VIDEO_TS.IFO")).isEmpty() ||
           !EntryIn(dir, QStringLiteral("VIDEO_TS.BUP")).isEmpty();
}

// The folder holding the disc's files for a folder that is the disc's root or its VIDEO_TS.
QString VideoFolder(const QString& folder)
{
    // Empty when neither the folder nor its VIDEO_TS holds the disc's files.
    const QDir dir(folder);
    if (HoldsDiscFiles(dir))
        return folder;
    const QString inner = EntryIn(dir, QStringLiteral("VIDEO_TS"));
    return !inner.isEmpty() && QFileInfo(inner).isDir() && HoldsDiscFiles(QDir(inner)) ? inner : QString();
}

// The numbered pieces of a title set in a folder, in order: VTS_nn_1.VOB, VTS_nn_2.VOB, ...
std::vector<std::string> Pieces(const QDir& dir, int titleSet)
{
    std::vector<std::string> pieces;
    // Stops at the first missing number, so a gap ends the list; title set 3 looks for
    // VTS_03_1.VOB, VTS_03_2.VOB and so on up to 9.
    for (int n = 1; n <= 9; ++n) {
        const QString piece = EntryIn(dir, QStringLiteral("VTS_%1_%2.VOB").arg(titleSet, 2, 10, QLatin1Char('0')).arg(n));
        if (piece.isEmpty())
            break;
        pieces.push_back(piece.toStdString());
    }
    return pieces;
}

long long Milliseconds(const dvd_time_t& t)
{
    const auto bcd = [](int v) { return (v >> 4) * 10 + (v & 15); };
    // The two top bits of the frame byte both set mean 30000/1001 frames a second; any other value
    // counts as 25.
    const double fps = (t.frame_u & 0xC0) == 0xC0 ? 30000.0 / 1001.0 : 25.0;
    // Fields are BCD: frame byte 0xD5 gives 15 frames at 29.97, 15000 * 1001 / 30000 = 500.5,
    // truncated to 500 ms.
    return (bcd(t.hour) * 3600LL + bcd(t.minute) * 60LL + bcd(t.second)) * 1000 +
           (long long)(bcd(t.frame_u & 0x3F) * 1000.0 / fps);
}

std::string Language(std::uint16_t code)
{
    const char a = char(code >> 8), b = char(code & 0xFF);
    // Only two lowercase letters make a language; anything else is empty.
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z')
        return {};
    return {a, b};
}

std::uint32_t Rgb(std::uint32_t ycrcb)
{
    // Video-range YCrCb to RGB: y 16 gives 0 and y 235 gives 1.164 * 219 = 254.9, rounded by the +
    // 0.5 to 255; out-of-range results are clamped.
    const double y = ycrcb >> 16 & 0xFF, cr = (ycrcb >> 8 & 0xFF) - 128.0, cb = (ycrcb & 0xFF) - 128.0;
    const auto clamp = [](double v) { return std::uint32_t(std::clamp(v + 0.5, 0.0, 255.0)); };
    const double yy = 1.164 * (y - 16);
    return clamp(yy + 1.596 * cr) << 16 | clamp(yy - 0.813 * cr - 0.391 * cb) << 8 | clamp(yy + 2.018 * cb);
}

// Swallows every library message.
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}

// libdvdread (6.1) frees the disc's title table twice when the table's pack is cut short
// by the end of VIDEO_TS.IFO, as after an interrupted copy: such a file is found damaged
// here, before the library reads it.
bool TitleTableCut(dvd_reader_t* dvd)
{
    // Title set 0 with the information file is VIDEO_TS.IFO itself.
    dvd_file_t* file = DVDOpenFile(dvd, 0, DVD_READ_INFO_FILE);
    if (!file)
        return false;  // the library reads the backup
    std::uint8_t header[kPackBytes];
    // The file's size in packs.
    const ssize_t packs = DVDFileSize(file);
    const bool read =
        packs > 0 && DVDFileSeek(file, 0) == 0 && DVDReadBytes(file, header, sizeof header) == ssize_t(sizeof header);
    DVDCloseFile(file);
    if (!read)
        return false;  // a header too short: the library refuses it itself
    // A big-endian pack number in the first pack; the table is cut when it points at or past the
    // file's last pack.
    const std::uint32_t table = std::uint32_t(header[0xC4]) << 24 | std::uint32_t(header[0xC5]) << 16 |
                                std::uint32_t(header[0xC6]) << 8 | header[0xC7];
    return table >= std::uint64_t(packs);
}

// The packs of the title set on the disc, through the disc library.
class DiscPacks final : public Packs {
public:
    // m_count keeps the library's answer, which may be negative; Count reports at least 0.
    explicit DiscPacks(dvd_file_t* file) : m_file(file), m_count(DVDFileSize(file)) {}
    ~DiscPacks() override { DVDCloseFile(m_file); }
    std::int64_t Count() const override { return std::max<std::int64_t>(0, m_count); }
    bool Read(std::int64_t first, int count, std::uint8_t* into) override
    {
        // The range is checked before reading, and only a read of every asked pack succeeds; into
        // must hold count * 2048 bytes.
        return first >= 0 && first + count <= Count() && DVDReadBlocks(m_file, int(first), std::size_t(count), into) == count;
    }

private:
    dvd_file_t* m_file;
    std::int64_t m_count;
};

// Numbered pieces read end to end.
class PiecePacks final : public Packs {
public:
    ~PiecePacks() override
    {
        for (const Piece& p : m_pieces)
            ::close(p.fd);
    }
    // Pieces must be added in playing order: each starts at the running count. A trailing part of
    // less than one pack is never counted or read.
    bool Add(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        // first and count are whole packs; a piece's packs follow on from those of the piece
        // before.
        m_pieces.push_back({fd, m_count, st.st_size / kPackBytes});
        m_count += st.st_size / kPackBytes;
        return true;
    }
    std::int64_t Count() const override { return m_count; }
    bool Read(std::int64_t first, int count, std::uint8_t* into) override
    {
        if (first < 0 || count < 0 || first + count > m_count)
            return false;
        while (count > 0) {
            // The last piece whose first pack is at or before first. With pieces of 100 and 50
            // packs, reading 4 from 98 takes 2 from the first and 2 from the second.
            const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), first,
                                             [](std::int64_t at, const Piece& p) { return at < p.first; }) - 1;
            const std::int64_t n = std::min<std::int64_t>(count, it->first + it->count - first);
            const std::size_t bytes = std::size_t(n) * kPackBytes;
            std::size_t done = 0;
            while (done < bytes) {
                const ssize_t r = ::pread(it->fd, into + done, bytes - done, off_t((first - it->first) * kPackBytes + std::int64_t(done)));
                // Short reads are continued and interrupted ones retried; an end of file before
                // the bytes expected fails the whole read.
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    return false;
                done += std::size_t(r);
            }
            first += n;
            count -= int(n);
            into += bytes;
        }
        return true;
    }

private:
    struct Piece {
        int fd;
        std::int64_t first, count;
    };
    std::vector<Piece> m_pieces;
    std::int64_t m_count = 0;
};

struct IfoDeleter {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using Ifo = std::unique_ptr<ifo_handle_t, IfoDeleter>;

// The first angle's cells of a program, from its first cell to the next program's, and
// how long they play.
std::vector<Cell> ProgramCells(const pgc_t* pgc, int program, long long& ms)
{
    // program_map holds 1-based cell numbers. A program runs to the next program's first cell, the
    // last to the final cell: map {1, 4, 6} with 7 cells gives program 2 cells 4 and 5. In an
    // angle block only the first angle's cells count.
    std::vector<Cell> cells;
    ms = 0;
    if (!pgc || !pgc->program_map || !pgc->cell_playback || program < 1 || program > pgc->nr_of_programs)
        return cells;
    const int first = pgc->program_map[program - 1];
    const int end = program < pgc->nr_of_programs ? pgc->program_map[program] : pgc->nr_of_cells + 1;
    for (int c = first; c < end && c >= 1 && c <= pgc->nr_of_cells; ++c) {
        const cell_playback_t& cell = pgc->cell_playback[c - 1];
        if (cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL)
            continue;
        // The time is counted even for a cell whose sectors are skipped just below.
        ms += Milliseconds(cell.playback_time);
        if (cell.last_sector < cell.first_sector)
            continue;
        // The last unit's start is kept only when it lies inside the cell, else -1.
        cells.push_back({cell.first_sector, cell.last_sector,
                         cell.last_vobu_start_sector >= cell.first_sector && cell.last_vobu_start_sector <= cell.last_sector
                             ? std::int64_t(cell.last_vobu_start_sector)
                             : -1});
    }
    return cells;
}

// n is the stream number from the title's audio control word; 0 for a format not handled, which
// Open skips.
int AudioStreamId(const audio_attr_t& attr, int n)
{
    switch (attr.audio_format) {
    case 0: return 0x80 + n;          // AC-3
    case 2: case 3: return 0xC0 + n;  // MPEG
    case 4: return 0xA0 + n;          // LPCM
    case 6: return 0x88 + n;          // DTS
    default: return 0;
    }
}

const char* AudioFormat(const audio_attr_t& attr)
{
    switch (attr.audio_format) {
    case 0: return "AC-3";
    case 2: case 3: return "MPEG";
    case 4: return "LPCM";
    case 6: return "DTS";
    default: return "sound";
    }
}

}  // namespace

// Owns the library's handle and closes it with the Disc.
struct Disc::Reader {
    dvd_reader_t* dvd = nullptr;
    ~Reader()
    {
        if (dvd)
            DVDClose(dvd);
    }
};

Disc::~Disc() = default;

bool FindDisc(const std::string& path, DiscPlace& place)
{
    // place is emptied first and again on every refusal, so a false answer leaves nothing behind.
    place = {};
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    struct stat st {};
    // A block device, a folder, an .iso file or one of a disc's own files are taken, checked in
    // that order.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (S_ISBLK(st.st_mode)) {
        place.root = path;
        return true;
    }
    if (info.isDir()) {
        const QString folder = VideoFolder(name);
        if (folder.isEmpty())
            return false;
        place.root = folder.toStdString();
        return true;
    }
    if (!info.isFile())
        return false;
    if (info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0) {
        place.root = path;
        return true;
    }
    if (!kDiscFile.match(info.fileName()).hasMatch())
        return false;
    const QDir dir = info.absoluteDir();
    const auto set = kTitleSetFile.match(info.fileName());
    // The title set comes from a VTS_nn_ name, else 0.
    place.titleSet = set.hasMatch() ? set.captured(1).toInt() : 0;
    if (HoldsDiscFiles(dir)) {
        place.root = dir.absolutePath().toStdString();
        return true;
    }
    // Copied pieces without the disc's information: joined when there are several.
    if (set.hasMatch() && set.captured(3).compare(QLatin1String("VOB"), Qt::CaseInsensitive) == 0 &&
        set.captured(2).toInt() > 0) {
        place.pieces = Pieces(dir, place.titleSet);
        // A single piece without information files is refused.
        if (place.pieces.size() > 1) {
            place.root = dir.absolutePath().toStdString();
            return true;
        }
    }
    place = {};
    return false;
}

std::unique_ptr<Disc> Disc::Open(const DiscPlace& place, DiscStatus& status, std::string& error)
{
    std::unique_ptr<Disc> disc(new Disc);
    disc->m_place = place;
    // A folder's disc is named by the folder that holds VIDEO_TS, as the user named the copy.
    QFileInfo root(QString::fromStdString(place.root));
    if (root.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        root = QFileInfo(root.absolutePath());
    disc->m_layout.name = root.completeBaseName().toStdString();
    if (!place.pieces.empty()) {
        // No information: one title, its tracks and length as the video itself says.
        DiscTitle title;
        title.number = 1;
        title.titleSet = place.titleSet;
        disc->m_layout.titles.push_back(title);
        disc->m_layout.withoutInfo = true;
        // Only the status is set here; error stays as the caller had it.
        status = DiscStatus::Opened;
        return disc;
    }

    // Static so the logger outlives this call.
    static const dvd_logger_cb quiet{Quiet};
    disc->m_reader = std::make_unique<Reader>();
    disc->m_reader->dvd = DVDOpen2(nullptr, &quiet, place.root.c_str());
    if (!disc->m_reader->dvd) {
        status = DiscStatus::NotADisc;
        error = "It is not a video disc that can be read.";
        return nullptr;
    }
    // Zero-filled so the name ends within the buffer; the UDF name is preferred, then the ISO one.
    char volume[33] = {};
    if (DVDUDFVolumeInfo(disc->m_reader->dvd, volume, sizeof volume, nullptr, 0) == 0 && volume[0])
        disc->m_layout.name = volume;
    else if (DVDISOVolumeInfo(disc->m_reader->dvd, volume, sizeof volume, nullptr, 0) == 0 && volume[0])
        disc->m_layout.name = volume;

    // A cut title table gives a null handle, so the damaged branch below is taken without the
    // library reading it.
    const Ifo vmg(TitleTableCut(disc->m_reader->dvd) ? nullptr : ifoOpen(disc->m_reader->dvd, 0));
    if (!vmg || !vmg->tt_srpt || !vmg->tt_srpt->title) {
        status = DiscStatus::Damaged;
        error = "The disc's information files (VIDEO_TS.IFO and its backup) are damaged.";
        return nullptr;
    }
    disc->m_layout.discTitles = vmg->tt_srpt->nr_of_srpts;
    // Indexed by title set number, 1 to 99: each set is opened once for all its titles and closed
    // when Open returns. Only copies of its values are kept in the layout and m_cells.
    std::vector<Ifo> sets(std::size_t(100));
    bool damagedSet = false;
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
        const title_info_t& info = vmg->tt_srpt->title[t];
        const int vts = info.title_set_nr;
        if (vts < 1 || vts > 99)
            continue;
        if (!sets[std::size_t(vts)])
            sets[std::size_t(vts)].reset(ifoOpen(disc->m_reader->dvd, vts));
        const ifo_handle_t* set = sets[std::size_t(vts)].get();
        if (!set || !set->vtsi_mat || !set->vts_ptt_srpt || !set->vts_pgcit) {
            // Counts against the disc only when no title is left at the end.
            damagedSet = true;
            continue;
        }
        if (info.vts_ttn < 1 || info.vts_ttn > set->vts_ptt_srpt->nr_of_srpts)
            continue;
        const ttu_t& ttu = set->vts_ptt_srpt->title[info.vts_ttn - 1];

        DiscTitle title;
        title.number = t + 1;
        title.titleSet = vts;
        std::vector<std::vector<Cell>> chapters;
        const pgc_t* firstPgc = nullptr;
        // Each chapter names a program chain and a program. Chapters without readable cells are
        // left out, and starts accumulate: lengths 60000 and 90000 give starts 0 and 60000 and a
        // duration of 150000.
        for (int p = 0; p < ttu.nr_of_ptts; ++p) {
            const int pgcn = ttu.ptt[p].pgcn, pgn = ttu.ptt[p].pgn;
            if (pgcn < 1 || pgcn > set->vts_pgcit->nr_of_pgci_srp)
                continue;
            const pgc_t* pgc = set->vts_pgcit->pgci_srp[pgcn - 1].pgc;
            long long ms = 0;
            std::vector<Cell> cells = ProgramCells(pgc, pgn, ms);
            if (cells.empty())
                continue;
            if (!firstPgc)
                firstPgc = pgc;
            title.chapterStartsMs.push_back(title.durationMs);
            title.durationMs += ms;
            chapters.push_back(std::move(cells));
        }
        // A title is dropped here, before either list grows, so titles and m_cells keep the same
        // indexes.
        if (!firstPgc || title.durationMs < kShortestTitleMs)
            continue;

        const vtsi_mat_t& mat = *set->vtsi_mat;
        for (int a = 0; a < std::min<int>(mat.nr_of_vts_audio_streams, 8); ++a) {
            // Tracks are enabled by the first program chain: bit 15 turns one on, bits 8 to 10
            // give its stream number, so 0x8100 on an AC-3 track gives 0x81.
            const std::uint16_t control = firstPgc->audio_control[a];
            if (!(control & 0x8000))
                continue;
            const audio_attr_t& attr = mat.vts_audio_attr[a];
            const int id = AudioStreamId(attr, control >> 8 & 7);
            if (!id)
                continue;
            title.audio.push_back({id, attr.lang_type == 1 ? Language(attr.lang_code) : std::string(), AudioFormat(attr),
                                   attr.channels + 1, attr.code_extension == 3 || attr.code_extension == 4});
        }
        for (int s = 0; s < std::min<int>(mat.nr_of_vts_subp_streams, 32); ++s) {
            // Bit 31 turns a subtitle on and bits 24 to 28 give its stream; every track gets the
            // same palette, from the first program chain.
            const std::uint32_t control = firstPgc->subp_control[s];
            if (!(control & 0x80000000u))
                continue;
            const subp_attr_t& attr = mat.vts_subp_attr[s];
            DiscSubtitle subtitle;
            subtitle.streamId = 0x20 + int(control >> 24 & 0x1F);
            subtitle.language = attr.type == 1 ? Language(attr.lang_code) : std::string();
            subtitle.forced = attr.code_extension == 9;
            for (int i = 0; i < 16; ++i)
                subtitle.colours[std::size_t(i)] = Rgb(firstPgc->palette[i]);
            title.subtitles.push_back(subtitle);
        }
        disc->m_layout.titles.push_back(std::move(title));
        disc->m_cells.push_back(std::move(chapters));
    }
    if (disc->m_layout.titles.empty()) {
        // Damaged when any title set failed to open, else no title was long enough.
        status = damagedSet ? DiscStatus::Damaged : DiscStatus::NoTitle;
        error = damagedSet ? "The disc's title information (VTS_nn_0.IFO and its backup) is damaged."
                           : "The disc holds no title that can be played (none is 10 seconds or longer).";
        return nullptr;
    }
    status = DiscStatus::Opened;
    return disc;
}

std::unique_ptr<Packs> Disc::TitlePacks(const DiscTitle& title, std::string& error) const
{
    // Opens every piece again on each call; the first that cannot be opened fails the whole.
    if (!m_place.pieces.empty()) {
        auto packs = std::make_unique<PiecePacks>();
        for (const std::string& piece : m_place.pieces)
            if (!packs->Add(piece)) {
                error = "A piece of the video cannot be read: " + piece + ".";
                return nullptr;
            }
        return packs;
    }
    // The library gives the title set's VTS_nn_1.VOB onward as one run of packs.
    dvd_file_t* file = DVDOpenFile(m_reader->dvd, title.titleSet, DVD_READ_TITLE_VOBS);
    if (!file) {
        error = "The title's video files (VTS_" + std::string(title.titleSet < 10 ? "0" : "") +
                std::to_string(title.titleSet) + "_1.VOB and on) are missing or cannot be read.";
        return nullptr;
    }
    return std::make_unique<DiscPacks>(file);
}

std::vector<Cell> Disc::Cells(const DiscTitle& title, const DiscChoice& choice) const
{
    // Pack 0 to -1 stands for every pack of the pieces.
    if (!m_place.pieces.empty())
        return {{0, -1, -1}};  // all the packs; the reader finds the joins itself
    // By the title's number: the title given may be a copy of the layout's.
    const auto offered = std::find_if(m_layout.titles.begin(), m_layout.titles.end(),
                                      [&](const DiscTitle& t) { return t.number == title.number; });
    // A title not found gives the end index, which is past m_cells because both lists grow
    // together, so the result is empty.
    const std::size_t index = std::size_t(offered - m_layout.titles.begin());
    std::vector<Cell> cells;
    if (index >= m_cells.size())
        return cells;
    const auto& chapters = m_cells[index];
    // 0 means the first and the last chapter; the last is clamped to the chapter count. Chapters 3
    // to 5 of 24 join the cells of 3, 4 and 5, and a first past the last gives none.
    const int first = std::max(1, choice.firstChapter);
    const int last = choice.lastChapter > 0 ? std::min<int>(choice.lastChapter, int(chapters.size())) : int(chapters.size());
    for (int c = first; c <= last; ++c)
        cells.insert(cells.end(), chapters[std::size_t(c - 1)].begin(), chapters[std::size_t(c - 1)].end());
    return cells;
}

}  // namespace media::disc
