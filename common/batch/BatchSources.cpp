/*
 * Turns a folder into an ordered list of sources and gives each source an output path. SourcesIn
 * picks entries with IsDiscFolder and IsVideoName and sorts them with NameBefore. OutputBase makes
 * a clean base name from a source. OutputIn turns that base into a .wmv path in the output folder
 * that is neither on disk nor in the caller's taken set. Passing the same taken set for every
 * source of a list keeps their outputs apart.
 */
#include "BatchSources.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace batch {
namespace {

// fromStdString reads UTF-8 and toStdString writes it, so paths keep their letters on the way
// through Qt and back.
QString FromUtf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// Names as a person sorts them: runs of digits by their number, the rest without regard
// to case. (The system's collator does this only with ICU and a real locale.)
bool NameBefore(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // A digit run on both sides compares as a number: "episode 2" against "episode 10" gives
        // runs "2" and "10", and the shorter run is the smaller number.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            // Leading zeros go, but one digit stays, so "007" and "7" compare equal here and the
            // scan moves on past both; "0" stays "0".
            while (da.size() > 1 && da[0] == QLatin1Char('0'))
                da = da.mid(1);
            while (db.size() > 1 && db[0] == QLatin1Char('0'))
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Case folding makes "Film" and "film" equal at this letter.
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // One name ran out: the one with less left comes first, so "film" sorts before "film 2".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Names that differ only in leading zeros also end here: in "007" against "7", '0' sorts
    // before '7', so "007" comes first.
    return a < b;  // equal but for case: still one order
}

}  // namespace

bool IsDiscFolder(const std::string& folder)
{
    const QDir dir(FromUtf8(folder));
    // A folder named VIDEO_TS, in any case, is the disc's own folder and counts without looking
    // inside.
    if (dir.dirName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return true;
    // Otherwise a VIDEO_TS folder or a VIDEO_TS.IFO file one level down marks a disc.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("VIDEO_TS.IFO"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsVideoName(const std::string& path)
{
    static const char* const kVideos[] = {"3gp", "asf", "avi", "dat",  "divx", "dv",  "flv", "iso", "m2ts", "m4v",
                                          "mkv", "mov", "mp4", "mpeg", "mpg",  "mts", "ogv", "ts",  "vob",  "webm",
                                          "wmv"};
    // suffix() is what follows the last dot: "Film.MP4" gives "mp4", and a name with no dot gives
    // "", which is no video. Since "iso" is listed, disc images count as videos.
    const QString suffix = QFileInfo(FromUtf8(path)).suffix().toLower();
    return std::any_of(std::begin(kVideos), std::end(kVideos), [&](const char* e) { return suffix == QLatin1String(e); });
}

std::vector<std::string> SourcesIn(const std::string& folder)
{
    // A disc folder is a single source, and its files are never listed one by one.
    if (IsDiscFolder(folder))
        return {folder};
    const QDir dir(FromUtf8(folder));
    QStringList names;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Readable)) {
        const std::string path = entry.filePath().toStdString();
        // A subfolder counts only if it is a disc folder, and a file only by its extension.
        if (entry.isDir() ? IsDiscFolder(path) : entry.isFile() && IsVideoName(path))
            names << entry.fileName();
    }
    // Only bare names are sorted, so the folder path plays no part; the full paths are joined
    // afterwards.
    std::sort(names.begin(), names.end(), NameBefore);
    std::vector<std::string> sources;
    for (const QString& name : names)
        sources.push_back(dir.filePath(name).toStdString());
    return sources;
}

std::string OutputBase(const std::string& source, const std::string& discName, int title)
{
    QFileInfo info(FromUtf8(source));
    QString base;
    if (title > 0) {
        QString name = FromUtf8(discName).trimmed();
        if (name.isEmpty()) {  // the disc's folder (the one above VIDEO_TS), or the image's name
            // A path with no extension is taken as a folder even when it does not exist.
            const bool folder = info.isDir() || info.suffix().isEmpty();
            QString place = folder ? info.absoluteFilePath() : info.absolutePath();
            // From VIDEO_TS the name comes from one folder up: "/films/FILM/VIDEO_TS" with title 2
            // gives "FILM title 2".
            if (QFileInfo(place).fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
                place = QFileInfo(place).path();
            // An .iso image names the disc by its own base name, so "/films/FILM.iso" with title 1
            // gives "FILM title 1". Any other file takes its folder's name.
            name = !folder && info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0
                       ? info.completeBaseName()
                       : QFileInfo(place).fileName();
        }
        base = name + QStringLiteral(" title ") + QString::number(title);
    } else {
        // Without a title, a folder gives its name and a file gives its name without the last
        // extension: "a.b.mkv" gives "a.b".
        base = info.isDir() ? QDir(info.absoluteFilePath()).dirName() : info.completeBaseName();
    }
    // Slashes and control characters become '_', so "AC/DC" gives "AC_DC".
    for (QChar& c : base)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    base = base.trimmed();
    // Trimming may leave nothing, and "." or ".." would name a folder, so each of these becomes
    // "video".
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("video");
    return base.toStdString();
}

std::string OutputIn(const std::string& folder, const std::string& base, std::set<std::string>& taken)
{
    const QDir dir(FromUtf8(folder));
    // The loop ends only at a free name. From the second try on, " (n)" goes before the extension.
    for (int n = 1;; ++n) {
        const QString name = FromUtf8(base) + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) +
                             QStringLiteral(".wmv");
        // The key is the whole file name lowered, so "Episode 3.wmv" and "episode 3.wmv" collide
        // in taken.
        const std::string key = name.toLower().toStdString();
        // A name already taken or present on disk is passed over: with "episode 3.wmv" present,
        // the result is "episode 3 (2).wmv". The chosen name joins taken, so the next call with
        // the same base goes further.
        if (taken.count(key) || QFileInfo::exists(dir.filePath(name)))
            continue;
        taken.insert(key);
        return dir.filePath(name).toStdString();
    }
}

}  // namespace batch
