/*
 * Reads theme values either from a theme file or from the built-in looks. TsuiFileThemeMgr holds
 * at most one file reader and answers colour, number, flag and picture questions by entry number.
 * TsuiFileTheme finds and checks a file, swaps in a new manager only after the file has parsed,
 * and then makes the window's skin controls read their values again. TsuiBuiltInFileTheme keeps
 * the theme's bytes as a property and loads them through a temporary file. The free Sui* functions
 * send each question to the file theme or to the built-in tables, whichever UsingFileTheme picks.
 */
#include "FileTheme.h"

#include "SuiPicture.h"
#include "SuiError.h"
#include "platform/Module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

bool TsuiFileThemeMgr::LoadFromFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // The reader is built apart and moved in only when valid, so a broken file leaves the previous
    // reader answering.
    auto reader = std::make_unique<TsuiThemeFileReader>(path);
    if (!reader->IsValid())
        return false;
    m_reader = std::move(reader);
    return true;
}

platform::COLORREF TsuiFileThemeMgr::GetColor(int entry) const
{
    // Without a reader every colour and int is 0 and every bool false, so a theme that never
    // loaded still answers.
    return m_reader ? platform::COLORREF(m_reader->GetInteger(ThemeEntryKeyName(entry))) : 0;
}

int TsuiFileThemeMgr::GetInt(int entry) const
{
    return m_reader ? m_reader->GetInteger(ThemeEntryKeyName(entry)) : 0;
}

bool TsuiFileThemeMgr::GetBool(int entry) const
{
    return m_reader && m_reader->GetBool(ThemeEntryKeyName(entry));
}

void TsuiFileThemeMgr::GetBitmap(int entry, QImage* bitmap) const
{
    if (!m_reader || !bitmap)
        return;
    const QByteArray* data = m_reader->GetFile(ThemeEntryKeyName(entry));
    if (!data)
        return;  // the theme lacks this picture: the control keeps what it had
    QImage image;
    // BMP is tried first, then Qt's own format detection; the result is normalised to ARGB32 when
    // it has alpha and to RGB32 otherwise.
    if (image.loadFromData(*data, "BMP") || image.loadFromData(*data))
        *bitmap = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

TsuiFileTheme::TsuiFileTheme(QObject* owner) : QObject(owner) {}

bool TsuiFileTheme::CheckThemeFile(const QString& path)
{
    return IsSUIThemeFile(path);
}

void TsuiFileTheme::GetBitmap(int entry, QImage* bitmap, int frameCount, int frameIndex) const
{
    if (!bitmap)
        return;
    QImage whole;
    m_mgr.GetBitmap(entry, &whole);
    // A frame count of 0 or less is treated as 1, so the whole picture is passed on as a single
    // frame.
    SpitBitmap(whole, *bitmap, std::max(frameCount, 1), frameIndex);
}

void TsuiFileTheme::SetThemeFile(const QString& path)
{
    // m_themeFile holds the path that was found, so a name that was found only beside the program
    // differs from it and is loaded again.
    if (path == m_themeFile)
        return;
    LoadThemeFile(path);
}

void TsuiFileTheme::LoadThemeFile(const QString& path)
{
    // The file as given, else by its name beside the program.
    QString found;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        found = path;
    } else if (!path.isEmpty()) {
        // GetModuleFileNameA returning 0 means failure, and returning the full buffer size means
        // the path was cut short; both skip the search beside the program.
        char exe[platform::MAX_PATH];
        const platform::DWORD n = platform::GetModuleFileNameA(nullptr, exe, sizeof exe);
        if (n > 0 && n < sizeof exe) {
            const platform::PathParts parts = platform::SplitPath(exe);
            // The search keeps only the file name: "skins/blue.sui", if it is missing, is looked
            // for as "blue.sui" in the program's folder.
            const QString besideProgram = QString::fromStdString(parts.drive + parts.dir) + QFileInfo(path).fileName();
            if (QFileInfo(besideProgram).isFile())
                found = besideProgram;
        }
    }
    if (found.isEmpty())
        return;
    // Two checks, each throwing before any member changes: the quick check on the file, then the
    // full parse; on either failure the previous theme stays in use.
    if (!CheckThemeFile(found))
        throw ESuiError("Invalid skin file for Orvelit!");
    TsuiFileThemeMgr loaded;
    if (!loaded.LoadFromFile(found))
        throw ESuiError("Invalid skin file for Orvelit!");  // the header is right but the rest is not
    m_themeFile = found;
    // Moving the manager moves its reader pointer, so no file is read a second time.
    m_mgr = std::move(loaded);
    m_canUse = true;

    // Controls of the owner's window that show this theme reload their values from the
    // new file, wherever on the window the theme is kept (the window, its frame, a panel).
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!owner)
        return;
    // findChildren searches recursively by default, so controls at any depth of the top-level
    // window are reached.
    for (QObject* c : owner->window()->findChildren<QObject*>()) {
        // The skin's own controls, by their class prefix, as the theme format has it.
        if (!QByteArray(c->metaObject()->className()).startsWith("Tsui") || !IsHasProperty(c, "FileTheme"))
            continue;
        // Only controls that already point at this theme are touched; writing the same pointer
        // back goes through the property's write path, which is what makes them read again.
        if (c->property("FileTheme").value<TsuiFileTheme*>() == this)
            c->setProperty("FileTheme", QVariant::fromValue(this));
    }
}

TsuiBuiltInFileTheme::TsuiBuiltInFileTheme(QObject* owner) : TsuiFileTheme(owner) {}

QByteArray TsuiBuiltInFileTheme::SkinData() const
{
    QFile file(m_builtInThemeFile);
    // An empty name, or a file that won't open, stores no bytes.
    if (m_builtInThemeFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString TsuiBuiltInFileTheme::TemporaryThemePath()
{
    const QString dir = QDir::tempPath() + QLatin1Char('/');
    QString path = dir + QStringLiteral("ORVELTT.sui");
    // Counts up until a name is free: with ORVELTT.sui and ORVELTT1.sui both present, the result
    // is ORVELTT2.sui.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir + QStringLiteral("ORVELTT%1.sui").arg(n);
    return path;
}

void TsuiBuiltInFileTheme::SetSkinData(const QByteArray& bytes)
{
    const QString temp = TemporaryThemePath();
    QFile file(temp);
    // A new file only: an existing one of that name (made meanwhile) is never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // The destructor removes the temporary file on every way out, a throw from the load included,
    // and also when the write came up short.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{temp};
    if (written)
        TsuiFileTheme::SetThemeFile(temp);
}

bool UsingFileTheme(const TsuiFileTheme* fileTheme, TsuiUIStyle look, TsuiUIStyle& resolvedLook)
{
    resolvedLook = look;
    // Any look other than FromThemeFile is passed through unchanged as resolvedLook, and false is
    // returned.
    if (look != Sui::FromThemeFile)
        return false;
    if (fileTheme && fileTheme->CanUse())
        return true;
    // FromThemeFile with a null or unusable file theme falls back to the DeepBlue built-in table.
    resolvedLook = Sui::DeepBlue;
    return false;
}

platform::COLORREF SuiColor(const TsuiFileTheme* fileTheme, TsuiUIStyle look, int entry)
{
    TsuiUIStyle resolved{};
    if (UsingFileTheme(fileTheme, look, resolved))
        return fileTheme->GetColor(entry);
    return GetInsideThemeColor(resolved, entry);
}

int SuiInt(const TsuiFileTheme* fileTheme, TsuiUIStyle look, int entry)
{
    TsuiUIStyle resolved{};
    if (UsingFileTheme(fileTheme, look, resolved))
        return fileTheme->GetInt(entry);
    return GetInsideThemeInt(resolved, entry);
}

bool SuiBool(const TsuiFileTheme* fileTheme, TsuiUIStyle look, int entry)
{
    TsuiUIStyle resolved{};
    if (UsingFileTheme(fileTheme, look, resolved))
        return fileTheme->GetBool(entry);
    return GetInsideThemeBool(resolved, entry);
}

void SuiBitmap(const TsuiFileTheme* fileTheme, TsuiUIStyle look, int entry, QImage* bitmap, int frameCount,
               int frameIndex)
{
    TsuiUIStyle resolved{};
    if (UsingFileTheme(fileTheme, look, resolved)) {
        // A frameCount above 0 selects one frame; the default 0 returns the whole picture.
        if (frameCount > 0)
            fileTheme->GetBitmap(entry, bitmap, frameCount, frameIndex);
        else
            fileTheme->GetBitmap(entry, bitmap);
        return;
    }
    GetInsideThemeBitmap(resolved, entry, bitmap, frameCount, frameIndex);
}
