#pragma once
// A video disc read through the system's disc library: where a picked path's disc is,
// what its information files say (media/source/disc/DiscLayout), and the packs of a
// title's pieces in the order they play. Also the numbered video pieces of a title set
// copied without their information files, joined in order.

#include "media/source/disc/DiscLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media::disc {

// Where the disc of a picked path is: the disc's root (a folder holding VIDEO_TS, an
// image, a device), the title set a picked VTS_nn_m file belongs to, and for a folder of
// video pieces without information files, the pieces in order.
struct DiscPlace {
    std::string root;
    int titleSet = 0;
    std::vector<std::string> pieces;  // not empty: read these, there is no disc information
};

// The place when path is a disc or part of one: a folder holding VIDEO_TS or being it, a
// disc's .IFO, .BUP or .VOB, an .iso image, a block device. A lone .VOB with no numbered
// siblings and no information files is not: it is read as the file it is.
bool FindDisc(const std::string& path, DiscPlace& place);

// The packs a title set's video is read from, numbered from 0 as the disc numbers them.
class Packs {
public:
    virtual ~Packs() = default;
    virtual std::int64_t Count() const = 0;
    // Reads count packs from first on; false when they cannot be read (the caller then
    // tries them one by one and skips the ones that fail).
    virtual bool Read(std::int64_t first, int count, std::uint8_t* into) = 0;
};

// A run of packs that plays as one piece, first to last inclusive, and where its last
// unit of video starts (-1: not known).
struct Cell {
    std::int64_t first = 0, last = 0, lastUnit = -1;
};

enum class DiscStatus { Opened, NotADisc, Damaged, NoTitle, Missing };

class Disc {
public:
    ~Disc();
    Disc(const Disc&) = delete;
    Disc& operator=(const Disc&) = delete;

    // Opens the disc at place and reads its layout; null with status and a readable text
    // in error when it cannot.
    static std::unique_ptr<Disc> Open(const DiscPlace& place, DiscStatus& status, std::string& error);

    const DiscLayout& Layout() const { return m_layout; }
    int PickedTitleSet() const { return m_place.titleSet; }
    // The packs of the title and the cells of its chapters (a resolved choice), in play order.
    std::unique_ptr<Packs> TitlePacks(const DiscTitle& title, std::string& error) const;
    std::vector<Cell> Cells(const DiscTitle& title, const DiscChoice& choice) const;

private:
    Disc() = default;
    struct Reader;
    DiscPlace m_place;
    DiscLayout m_layout;
    std::unique_ptr<Reader> m_reader;
    // Per offered title (same order as the layout's titles): per chapter its cells.
    std::vector<std::vector<std::vector<Cell>>> m_cells;
};

}  // namespace media::disc
