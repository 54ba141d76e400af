/*
 * Turns a disc choice into text and back, names titles and tracks with Qt's language names, and
 * fills an incomplete choice from the disc's layout. Resolve is where the defaults are applied: a
 * missing title becomes MainTitle's, chapters are clamped to the title, and a missing sound track
 * becomes DefaultAudio's. ChosenDurationMs measures a chapter range from the chapter start times.
 */
#include "DiscLayout.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace media {
namespace {

std::string LanguageName(const std::string& code)
{
    // Only two-letter codes are looked up; a code Qt does not know gives C.
    if (code.size() == 2) {
        const QLocale::Language language = QLocale(QString::fromStdString(code)).language();
        if (language != QLocale::C && language != QLocale::AnyLanguage)
            return QLocale::languageToString(language).toStdString();
    }
    return "Unknown language";
}

std::string Clock(long long ms)
{
    // 3725000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes, 5 seconds, so "1:02:05".
    const long long s = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

std::string ChoiceText(const DiscChoice& c)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : ";") + part; };
    if (c.title > 0)
        add("title=" + std::to_string(c.title));
    // An open end is written as a bare dash: first 3, last 0 gives "chapters=3-"; first 0, last 5
    // gives "chapters=1-5".
    if (c.firstChapter > 0 || c.lastChapter > 0)
        add("chapters=" + std::to_string(std::max(1, c.firstChapter)) +
            (c.lastChapter > 0 ? "-" + std::to_string(c.lastChapter) : "-"));
    // -1 is unset; 0 is the title's first track.
    if (c.audio >= 0)
        add("audio=" + std::to_string(c.audio));
    return text;
}

// An unknown key or a bad value refuses the whole text, and choice is left as it was.
bool ParseChoice(const std::string& text, DiscChoice& choice)
{
    DiscChoice c;
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        bool ok = false;
        if (key == QLatin1String("title")) {
            c.title = value.toInt(&ok);
            ok = ok && c.title > 0;
        } else if (key == QLatin1String("audio")) {
            c.audio = value.toInt(&ok);
            ok = ok && c.audio >= 0;
        } else if (key == QLatin1String("chapters")) {
            // "3" gives chapters 3 to 3, "3-5" gives 3 to 5, "3-" leaves the last chapter 0 (to
            // the end), and "5-3" is refused.
            const QString from = value.section(QLatin1Char('-'), 0, 0), to = value.section(QLatin1Char('-'), 1);
            c.firstChapter = from.toInt(&ok);
            ok = ok && c.firstChapter > 0;
            if (ok && value.contains(QLatin1Char('-')) && !to.isEmpty()) {
                c.lastChapter = to.toInt(&ok);
                ok = ok && c.lastChapter >= c.firstChapter;
            } else if (ok && !value.contains(QLatin1Char('-'))) {
                c.lastChapter = c.firstChapter;
            }
        }
        if (!ok)
            return false;
    }
    choice = c;
    return true;
}

const DiscTitle* DiscLayout::Title(int number) const
{
    const auto it = std::find_if(titles.begin(), titles.end(), [&](const DiscTitle& t) { return t.number == number; });
    return it == titles.end() ? nullptr : &*it;
}

// The first pass keeps to the picked title set (any set when it is 0); only if none is found there
// does the second look at all titles. The longest wins, ties keep the earlier; no titles gives 0.
int MainTitle(const DiscLayout& layout, int titleSet)
{
    const DiscTitle* main = nullptr;
    for (int pass = 0; pass < 2 && !main; ++pass)
        for (const DiscTitle& t : layout.titles)
            if ((pass == 1 || titleSet == 0 || t.titleSet == titleSet) && (!main || t.durationMs > main->durationMs))
                main = &t;
    return main ? main->number : 0;
}

// First a non-commentary track in the user's language, then any non-commentary one, then track 0;
// -1 only when the title has no sound.
int DefaultAudio(const DiscTitle& title, const std::string& language)
{
    const auto& audio = title.audio;
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (!audio[i].commentary && !language.empty() && audio[i].language == language)
            return int(i);
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (!audio[i].commentary)
            return int(i);
    return audio.empty() ? -1 : 0;
}

std::string TrackName(const DiscAudio& audio)
{
    std::string name = LanguageName(audio.language) + ", ";
    if (audio.commentary)
        return name + "commentary";
    if (audio.channels == 1)
        return name + "mono";
    if (audio.channels == 2)
        return name + "stereo";
    // Six channels are named 5.1; eight give "8 channels", after the track's format.
    const std::string layout = audio.channels == 6 ? "5.1" : std::to_string(audio.channels) + " channels";
    return name + audio.format + " " + layout;
}

std::string TrackName(const DiscSubtitle& subtitle)
{
    return LanguageName(subtitle.language) + (subtitle.forced ? " (forced only)" : "");
}

std::string TitleSummary(const DiscLayout& layout, const DiscTitle& title, const DiscChoice* choice)
{
    const int chapters = title.Chapters();
    // Whichever is larger: the count the disc declares or the titles listed.
    const int of = std::max<int>(layout.discTitles, int(layout.titles.size()));
    const std::string head = "Title " + std::to_string(title.number) + " of " + std::to_string(of) + ", ";
    // A range is shown only when it holds together and is not the whole title; chapters 1 to the
    // last fall through to the plain form.
    if (choice && choice->firstChapter >= 1 && choice->lastChapter >= choice->firstChapter &&
        (choice->firstChapter > 1 || choice->lastChapter < chapters))
        return head +
               (choice->firstChapter == choice->lastChapter
                    ? "chapter " + std::to_string(choice->firstChapter)
                    : "chapters " + std::to_string(choice->firstChapter) + " to " + std::to_string(choice->lastChapter)) +
               ", " + Clock(ChosenDurationMs(title, *choice));
    return head +
           Clock(title.durationMs) + ", " + std::to_string(chapters) + (chapters == 1 ? " chapter" : " chapters");
}

std::string UserLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.isEmpty() ? QLocale::system().name() : languages.first();
    // The first two letters, lowercased: "en-US" gives "en".
    return first.left(2).toLower().toStdString();
}

DiscChoice Resolve(const DiscLayout& layout, DiscChoice choice, int pickedTitleSet, const std::string& language)
{
    // A title of 0, or one the disc does not list, is replaced by the main title.
    if (!layout.Title(choice.title))
        choice.title = MainTitle(layout, pickedTitleSet);
    const DiscTitle* title = layout.Title(choice.title);
    // A disc with no titles gives an empty choice.
    if (!title)
        return {};
    const int chapters = std::max(1, title->Chapters());
    choice.firstChapter = std::clamp(choice.firstChapter, 1, chapters);
    // A last chapter of 0 or less means to the end; otherwise it is kept between the first and the
    // count. With 10 chapters, 4 to 2 becomes 4 to 4 and 0 to 12 becomes 1 to 10.
    choice.lastChapter = choice.lastChapter <= 0 ? chapters : std::clamp(choice.lastChapter, choice.firstChapter, chapters);
    if (choice.audio < 0 || choice.audio >= int(title->audio.size()))
        choice.audio = DefaultAudio(*title, language);
    return choice;
}

long long ChosenDurationMs(const DiscTitle& title, const DiscChoice& choice)
{
    const auto& starts = title.chapterStartsMs;
    // Without chapter times, or for a range beyond them, the whole title's length is given.
    if (starts.empty() || choice.firstChapter < 1 || choice.lastChapter > int(starts.size()))
        return title.durationMs;
    const long long from = starts[std::size_t(choice.firstChapter - 1)];
    // A range ends where the chapter after it starts, and the last chapter ends with the title.
    // With starts {0, 60000, 150000} and 200000 in all, chapter 2 alone is 150000 - 60000 = 90000
    // and chapters 2 to 3 are 200000 - 60000 = 140000.
    const long long to = choice.lastChapter < int(starts.size()) ? starts[std::size_t(choice.lastChapter)] : title.durationMs;
    return std::max(0LL, to - from);
}

}  // namespace media
