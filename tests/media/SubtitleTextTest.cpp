// Subtitle files as users have them: the encodings of the subtitle sites and of old
// Windows editors found and turned into UTF-8, the formats read into timed lines, bad
// files refused with their reason, and the files found beside a film.
#include "media/subtitles/SubtitleText.h"

#include "fuzz/SubtitleFuzz.h"
#include "TestSupport.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>

namespace {

using namespace media::subtitles;
namespace fs = std::filesystem;

// UTF-8 text in another encoding, by the system's converter.
std::string Encode(std::string_view utf8, const char* encoding)
{
    // iconv_open takes the target encoding first and the source second.
    const iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << encoding;
    if (cd == iconv_t(-1))
        return {};
    // Room for the widest output: a UTF-8 byte can grow to four bytes in UTF-32, and the 16 spare
    // bytes leave room for a mark.
    std::string out(utf8.size() * 4 + 16, '\0');
    // iconv takes a plain char pointer but only reads the input.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &toLeft), std::size_t(-1)) << encoding;
    iconv_close(cd);
    // Keeps only the bytes iconv wrote; after a failure that may be a partial text, which the
    // failed expectation reports.
    out.resize(out.size() - toLeft);
    return out;
}

struct Cue {
    long long startMs, endMs;
    std::string text;  // lines joined by '\n'
};

// Formats milliseconds as SRT writes them: 3723004 gives 01:02:03,004.
std::string SrtTime(long long ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// Cues at 1 s, 4 s, 7 s... each 2.5 s long.
std::vector<Cue> Timed(std::initializer_list<const char*> texts)
{
    // Cues start 3 s apart and last 2.5 s, so there is always a 0.5 s gap between them: 1000 to
    // 3500, 4000 to 6500, and so on.
    std::vector<Cue> cues;
    long long at = 1000;
    for (const char* text : texts) {
        cues.push_back({at, at + 2500, text});
        at += 3000;
    }
    return cues;
}

std::string Srt(const std::vector<Cue>& cues, const char* lineEnd = "\n")
{
    std::string srt;
    int number = 0;
    for (const Cue& cue : cues) {
        std::string text = cue.text;
        // Each '\n' inside a cue's text becomes lineEnd, stepping past what was put in so that a
        // "\r\n" is not found again.
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += std::strlen(lineEnd))
            text.replace(at, 1, lineEnd);
        // Entries are numbered from 1 and each ends with a blank line.
        srt += std::to_string(++number) + lineEnd + SrtTime(cue.startMs) + " --> " + SrtTime(cue.endMs) + lineEnd +
               text + lineEnd + lineEnd;
    }
    return srt;
}

// The end of the decoder's line for a cue: its text, lines parted by "\N".
std::string LineText(std::string text)
{
    // Steps past the two characters of "\N" after each replacement.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.replace(at, 1, "\\N");
    return text;
}

// Checks that the events match the cues one for one: their times, and lines that end in the cue's
// text, with eight commas before it.
void ExpectCues(const SubtitleFile& file, const std::vector<Cue>& cues)
{
    ASSERT_EQ(file.events.size(), cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.events[i].startMs, cues[i].startMs);
        EXPECT_EQ(file.events[i].endMs, cues[i].endMs);
        const std::string& line = file.events[i].line;
        const std::string text = LineText(cues[i].text);
        // ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text
        EXPECT_EQ(std::count(line.begin(), line.end() - std::ptrdiff_t(std::min(line.size(), text.size())), ','), 8)
            << line;
        EXPECT_TRUE(line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            << line;
    }
}

const std::vector<Cue>& Russian()
{
    // Static, because each Sample keeps a pointer to its cue list, which must outlive the sample.
    static const auto cues = Timed({
        "Доброе утро! Ты уже проснулся?",
        "Да, я давно не сплю.\nВсю ночь думал о нашем разговоре.",
        "Не надо было говорить ему правду.\nТеперь он нам не поверит.",
        "Что ж, посмотрим, что будет дальше.",
        "Поезд отходит в восемь часов вечера.\nМы должны успеть на вокзал.",
        "Где ключи от машины? Я их нигде не вижу.",
        "Они лежат на столе, рядом с письмом.",
        "Спасибо. Позвони мне, когда доедешь.",
    });
    return cues;
}

const std::vector<Cue>& Chinese()
{
    static const auto cues = Timed({
        "早上好！你已经醒了吗？",
        "是的，我很早就起来了。\n整个晚上都在想我们的谈话。",
        "我们不应该告诉他真相。\n现在他不会再相信我们了。",
        "好吧，我们看看接下来会发生什么。",
        "火车晚上八点出发。\n我们必须准时到达车站。",
        "车钥匙在哪里？我到处都找不到。",
        "在桌子上，就在那封信旁边。",
        "谢谢。到了以后给我打电话。",
    });
    return cues;
}

const std::vector<Cue>& TraditionalChinese()
{
    static const auto cues = Timed({
        "早安！你已經醒了嗎？",
        "是的，我很早就起來了。\n整個晚上都在想我們的談話。",
        "我們不應該告訴他真相。\n現在他不會再相信我們了。",
        "好吧，我們看看接下來會發生什麼。",
        "火車晚上八點出發。\n我們必須準時到達車站。",
        "車鑰匙在哪裡？我到處都找不到。",
        "在桌子上，就在那封信旁邊。",
        "謝謝。到了以後給我打電話。",
    });
    return cues;
}

const std::vector<Cue>& Japanese()
{
    static const auto cues = Timed({
        "おはよう！もう起きてるの？",
        "うん、ずっと前から起きてるよ。\n一晩中、昨日の話のことを考えていた。",
        "彼に本当のことを言うべきじゃなかった。\nもう私たちを信じてくれないだろう。",
        "まあ、これからどうなるか見てみよう。",
        "電車は夜の八時に出発する。\n駅に間に合わないといけない。",
        "車の鍵はどこ？どこにも見当たらない。",
        "テーブルの上、手紙の隣にあるよ。",
        "ありがとう。着いたら電話してね。",
    });
    return cues;
}

const std::vector<Cue>& Polish()
{
    static const auto cues = Timed({
        "Dzień dobry! Już nie śpisz?",
        "Nie, wstałem dawno temu.\nCałą noc myślałem o naszej rozmowie.",
        "Nie trzeba było mówić mu prawdy.\nTeraz już nam nie uwierzy.",
        "Cóż, zobaczymy, co będzie dalej.",
        "Pociąg odjeżdża o ósmej wieczorem.\nMusimy zdążyć na dworzec.",
        "Gdzie są kluczyki do samochodu? Nigdzie ich nie widzę.",
        "Leżą na stole, obok listu.",
        "Dziękuję. Zadzwoń, kiedy dojedziesz. Źle się czuję.",
    });
    return cues;
}

// With the letters and marks only Windows-1252 has beyond Latin-1: € œ … – « » ’.
const std::vector<Cue>& French()
{
    static const auto cues = Timed({
        "Bonjour ! Tu es déjà réveillé ?",
        "Oui, depuis longtemps.\nJ’ai pensé à notre conversation toute la nuit.",
        "Il ne fallait pas lui dire la vérité.\nMaintenant il ne nous croira plus.",
        "Eh bien, on verra ce qui se passera… après.",
        "Le train part à huit heures du soir.\nNous devons être à la gare à l’heure.",
        "Où sont les clés de la voiture ? Je ne les vois nulle part.",
        "Elles sont sur la table, à côté de la lettre – « pour toi ».",
        "Merci. Appelle-moi quand tu arrives. Ça coûte 20 €, une œuvre.",
    });
    return cues;
}

// Latin-1 letters only: uchardet calls such bytes ISO-8859-1.
const std::vector<Cue>& German()
{
    static const auto cues = Timed({
        "Guten Morgen! Bist du schon wach?",
        "Ja, ich bin schon lange auf.\nIch habe die ganze Nacht über unser Gespräch nachgedacht.",
        "Wir hätten ihm nicht die Wahrheit sagen dürfen.\nJetzt wird er uns nicht mehr glauben.",
        "Schöne Grüße an deine Mutter.",
    });
    return cues;
}

const std::vector<Cue>& English()
{
    static const auto cues = Timed({"Good morning!", "Are you awake?\nI have been up for hours.", "See you later."});
    return cues;
}

// The UTF-8 byte-order mark.
const std::string kUtf8Bom = "\xEF\xBB\xBF";

// A file as it is on disk, the UTF-8 it must come back as, and the encoding DetectEncoding must
// report.
struct Sample {
    const char* what;
    std::string bytes;
    // Without any byte-order mark, so converting the bytes must drop the mark.
    std::string text;      // the same in UTF-8
    const char* encoding;  // as found
    const std::vector<Cue>* cues;
};

std::vector<Sample> Samples()
{
    // Builds the SRT in UTF-8, encodes it and puts the prefix bytes, such as a byte-order mark,
    // before the result.
    const auto in = [](const char* what, const std::vector<Cue>& cues, const char* encoding, const char* found,
                       const std::string& prefix = {}, const char* lineEnd = "\n") {
        const std::string text = Srt(cues, lineEnd);
        return Sample{what, prefix + Encode(text, encoding), text, found, &cues};
    };
    // The fourth argument is what must be found: the Shift-JIS sample must come out as CP932 and
    // the Latin-1 German as WINDOWS-1252, the wider pages. The UTF-16 and UTF-32 encodings named
    // LE or BE write no mark, so any mark comes from the prefix.
    return {
        in("English, plain ASCII", English(), "UTF-8", "UTF-8"),
        in("French in UTF-8", French(), "UTF-8", "UTF-8"),
        in("French in UTF-8 with a byte-order mark", French(), "UTF-8", "UTF-8", kUtf8Bom),
        in("Russian in UTF-16LE with a byte-order mark", Russian(), "UTF-16LE", "UTF-16LE", "\xFF\xFE"),
        in("Chinese in UTF-16BE with a byte-order mark", Chinese(), "UTF-16BE", "UTF-16BE", "\xFE\xFF"),
        in("Russian in UTF-16LE without a mark", Russian(), "UTF-16LE", "UTF-16LE"),
        in("Chinese in UTF-16BE without a mark", Chinese(), "UTF-16BE", "UTF-16BE"),
        in("English in UTF-32LE with a byte-order mark", English(), "UTF-32LE", "UTF-32LE",
           std::string("\xFF\xFE\0\0", 4)),
        in("Russian in Windows-1251", Russian(), "WINDOWS-1251", "WINDOWS-1251"),
        in("Chinese in GB18030", Chinese(), "GB18030", "GB18030"),
        in("Chinese in Big5", TraditionalChinese(), "BIG5", "BIG5"),
        in("Japanese in Shift-JIS", Japanese(), "SHIFT_JIS", "CP932"),
        in("Polish in Windows-1250 with Windows line ends", Polish(), "WINDOWS-1250", "WINDOWS-1250", {}, "\r\n"),
        in("French in Windows-1252", French(), "WINDOWS-1252", "WINDOWS-1252"),
        in("German in Latin-1 letters", German(), "WINDOWS-1252", "WINDOWS-1252"),
    };
}

TEST(SubtitleText, EncodingsAreFoundAndTheTextComesBackExactly)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.what);
        ASSERT_FALSE(sample.bytes.empty());
        EXPECT_EQ(DetectEncoding(sample.bytes), sample.encoding);
        std::string utf8;
        // Converting with the found encoding must give the UTF-8 text back exactly, Windows line
        // ends included.
        ASSERT_TRUE(ToUtf8(sample.bytes, sample.encoding, utf8));
        EXPECT_EQ(utf8, sample.text);

        SubtitleFile file;
        std::string error;
        ASSERT_TRUE(ParseSubtitleBytes(sample.bytes, "Film.srt", file, error)) << error;
        EXPECT_EQ(file.encoding, sample.encoding);
        // Even SRT input comes out with a script header.
        EXPECT_NE(file.header.find("[Script Info]"), std::string::npos);
        ExpectCues(file, *sample.cues);
    }
}

TEST(SubtitleText, TheWiderEncodingIsTakenWhereTheDetectorNamesANarrowOne)
{
    // Shift-JIS as Windows writes it keeps the backslash of "\N"; glibc's own would make
    // it a yen sign.
    std::string utf8;
    ASSERT_TRUE(ToUtf8(Encode("電車は\\N八時に出発する。", "CP932"), "CP932", utf8));
    EXPECT_EQ(utf8, "電車は\\N八時に出発する。");
    // A byte in 0x80-0x9F is no ISO-8859 text: the Windows page of the script.
    const std::string polish = Encode(Srt(Polish()), "WINDOWS-1250");
    EXPECT_EQ(DetectEncoding(polish), "WINDOWS-1250");
    // Not text in any encoding: NUL bytes, control bytes, UTF-16 cut in the middle of a pair.
    EXPECT_EQ(DetectEncoding(std::string("1\n00:00:01,000\0\0 --> 00:00:02,000\n", 36)), "");
    EXPECT_EQ(DetectEncoding("\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F hello"), "");
    // An odd length: a mark, then UTF-16 with one byte too many.
    EXPECT_EQ(DetectEncoding("\xFF\xFE" + Encode("Hello", "UTF-16LE") + "x"), "");
    // A bad conversion is false, never half a text.
    EXPECT_FALSE(ToUtf8("caf\xC3", "UTF-8", utf8));
    // After a failed conversion the output is left empty.
    EXPECT_TRUE(utf8.empty());
    EXPECT_FALSE(ToUtf8("abc", "NO-SUCH-ENCODING", utf8));
}

// Files of every kind a user may pick by mistake, each refused with its reason.
TEST(SubtitleText, BadFilesAreRefusedWithTheirReason)
{
    qxtest::ScratchDir dir;
    std::mt19937 random(3);
    // The 16 bytes of a file header, then 4000 random bytes from a fixed seed.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 4000; ++i)
        png += char(random());
    // Both entries have bad times, one ending before it starts and one lasting no time at all, so
    // none is left.
    const std::string broken = "1\n00:00:05,000 --> 00:00:02,000\nEnds before it starts.\n\n"
                               "2\n00:00:07,000 --> 00:00:07,000\nNo time at all.\n\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty.srt", "", "is empty."},
        {"mark.srt", kUtf8Bom + "\r\n", "is empty."},
        {"picture.srt", png, "is not text."},
        {"mixed.srt", Srt(French()) + "9\n00:00:30,000 --> 00:00:31,000\nD\xE9j\xE0 vu\n",
         "holds bytes that are not text in its encoding. Saving it again as UTF-8 in a text editor may mend it."},
        {"broken.srt", broken, "holds no subtitle line with good times."},
        {"notes.srt", "Shopping list:\nmilk\nbread\n", "is not a subtitle file this program can read."},
        {"notes.txt", "Shopping list:\nmilk\nbread\n", "is not a subtitle file this program can read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qxtest::WriteFile(dir.Path(c.name), c.bytes);
        SubtitleFile file;
        std::string error;
        EXPECT_FALSE(ReadSubtitleFile(dir.Path(c.name), file, error));
        // Every message names the file only, without its folder.
        EXPECT_EQ(error, "The subtitle file \"" + std::string(c.name) + "\" " + c.error);
        // A refused file leaves no events behind.
        EXPECT_TRUE(file.events.empty());
    }

    const auto refused = [](const std::string& path) {
        SubtitleFile file;
        std::string error;
        EXPECT_FALSE(ReadSubtitleFile(path, file, error));
        return error;
    };
    // Over the limit: refused by its size, without reading it.
    {
        std::ofstream(dir.Path("huge.srt")) << Srt(English());
        // One byte over the limit; the file's contents beyond its start are zeros.
        fs::resize_file(dir.Path("huge.srt"), kMostSubtitleBytes + 1);
        EXPECT_EQ(refused(dir.Path("huge.srt")),
                  "The subtitle file \"huge.srt\" is larger than 16 MB, more than any subtitle file holds.");
        SubtitleFile file;
        std::string error;
        // The size limit holds for bytes given directly as well, and the message again names only
        // the file.
        EXPECT_FALSE(ParseSubtitleBytes(std::string(kMostSubtitleBytes + 1, 'a'), "/x/huge.srt", file, error));
        EXPECT_EQ(error, "The subtitle file \"huge.srt\" is larger than 16 MB, more than any subtitle file holds.");
    }
    EXPECT_EQ(refused(dir.Path("missing.srt")), "The subtitle file \"missing.srt\" does not exist.");
    fs::create_directory(dir.Path("folder.srt"));
    EXPECT_EQ(refused(dir.Path("folder.srt")), "The subtitle file \"folder.srt\" is not a file.");
}

TEST(SubtitleText, LinesWithBrokenTimesAreLeftOutAndTheRestSorted)
{
    // An end before the start would be shown until the next line; a time line that
    // cannot be read would join its entry to the one before.
    const std::string srt = "1\n00:00:05,000 --> 00:00:06,000\nSecond.\n\n"
                            "2\n00:00:09,000 --> 00:00:08,000\nEnds before it starts.\n\n"
                            "3\n00:00:10,000 --> 00:00:10,000\nNo time at all.\n\n"
                            "4\n00:00:11,000 --> 00:00:12,000\nThird.\n\n"
                            "5\n00:00:xx,000 --> 00:00:14,000\nUnreadable time.\n\n"
                            "6\n00:00:15,000 -> 00:00:16,000\nArrow cut short.\n\n"
                            "7\n00:00:01,500 --> 00:00:02,250\nFirst.\n\n";
    SubtitleFile file;
    std::string error;
    ASSERT_TRUE(ParseSubtitleBytes(srt, "Film.srt", file, error)) << error;
    // Entries 2, 3, 5 and 6 are left out; of the rest, entry 7 has the earliest start and comes
    // first after sorting.
    ExpectCues(file, {{1500, 2250, "First."}, {5000, 6000, "Second."}, {11000, 12000, "Third."}});

    const std::string ass = "[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
                            "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                            "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,Second\n"
                            "Dialogue: 0,0:00:09.00,0:00:08.00,Default,,0,0,0,,Ends before it starts\n"
                            "Dialogue: 0,0:00:01.50,0:00:02.25,Default,,0,0,0,,First\n";
    // ASS events are sorted and checked the same way: the one ending before it starts is dropped.
    ASSERT_TRUE(ParseSubtitleBytes(ass, "Film.ass", file, error)) << error;
    ExpectCues(file, {{1500, 2250, "First"}, {5000, 6000, "Second"}});
}

// Two dialogue events out of order; the later-listed one has layer 1 and a name, and the first
// carries override tags and a "\N" break.
const std::string kAss = "[Script Info]\n"
                         "ScriptType: v4.00+\n"
                         "PlayResX: 640\n"
                         "PlayResY: 480\n"
                         "\n"
                         "[V4+ Styles]\n"
                         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                         "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                         "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                         "Style: Sign,DejaVu Sans,28,&H0000FFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,100,100,"
                         "0,0,1,2,1,8,10,10,10,1\n"
                         "\n"
                         "[Events]\n"
                         "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                         "Dialogue: 0,0:00:03.00,0:00:04.50,Sign,,0,0,0,,{\\i1}Second{\\i0}\\Nline\n"
                         "Dialogue: 1,0:00:01.25,0:00:02.00,Sign,Anna,0,0,0,,First\n";

// With the blocks before the cues that FFmpeg's reader stops at.
const std::string kVtt = "WEBVTT - a title\n"
                         "\n"
                         "STYLE\n"
                         "::cue { color: yellow }\n"
                         "\n"
                         "REGION\n"
                         "id:left width:40%\n"
                         "\n"
                         "NOTE written by hand\n"
                         "\n"
                         "00:01.000 --> 00:02.500\n"
                         "Hello <i>there</i>.\n"
                         "\n"
                         "intro\n"
                         "00:00:03.000 --> 00:00:04.000 align:start\n"
                         "Two\nlines.\n";

TEST(SubtitleText, AssAndWebVttAreRead)
{
    SubtitleFile file;
    std::string error;
    ASSERT_TRUE(ParseSubtitleBytes(kAss, "Film.ass", file, error)) << error;
    EXPECT_NE(file.header.find("Style: Sign,DejaVu Sans,28"), std::string::npos) << file.header;
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].startMs, 1250);
    EXPECT_EQ(file.events[0].endMs, 2000);
    // After sorting, the 1.25 s event is first, and its line keeps its layer, style and name.
    EXPECT_NE(file.events[0].line.find(",1,Sign,Anna,0,0,0,,First"), std::string::npos) << file.events[0].line;
    EXPECT_EQ(file.events[1].startMs, 3000);
    EXPECT_EQ(file.events[1].endMs, 4500);
    // Override tags and "\N" are kept as written.
    EXPECT_NE(file.events[1].line.find(",0,Sign,,0,0,0,,{\\i1}Second{\\i0}\\Nline"), std::string::npos);

    // The same as .ssa, and saved under the wrong extension: the text tells its format.
    for (const char* name : {"Film.ssa", "Film.srt", "Film.txt", "Film"}) {
        SCOPED_TRACE(name);
        SubtitleFile again;
        ASSERT_TRUE(ParseSubtitleBytes(kAss, name, again, error)) << error;
        ASSERT_EQ(again.events.size(), 2u);
        EXPECT_EQ(again.events[1].line, file.events[1].line);
    }

    ASSERT_TRUE(ParseSubtitleBytes(kVtt, "Film.vtt", file, error)) << error;
    // The short time "00:01.000" reads as 1000 ms; <i> tags become ASS italics, and neither the
    // cue's name "intro" nor its settings reach the text.
    ExpectCues(file, {{1000, 2500, "{\\i1}there{\\i0}."}, {3000, 4000, "Two\nlines."}});
    EXPECT_NE(file.events[0].line.find("Hello {\\i1}there{\\i0}."), std::string::npos) << file.events[0].line;
}

TEST(SubtitleFilesBeside, TheFilmsOwnAreFoundWithTheirLanguage)
{
    qxtest::ScratchDir dir;
    // Only files named Film followed by a subtitle extension, with or without one language part,
    // belong to the film: Film2.srt, Other.srt, film.srt with a small letter, Film.English.srt,
    // Film.e1.srt and Film.srt.bak are left out.
    for (const char* name : {"Film.mkv", "Film.srt", "Film.en.srt", "Film.ger.ASS", "Film.xyz.vtt", "Film.pt.ssa",
                             "Film.English.srt", "Film.srt.bak", "Film2.srt", "Other.srt", "Film.e1.srt", "film.srt"})
        qxtest::WriteFile(dir.Path(name), "x");
    // A directory with a subtitle's name is not taken.
    fs::create_directory(dir.Path("Film.fr.srt"));

    std::vector<std::pair<std::string, std::string>> found;
    for (const FoundSubtitle& f : SubtitlesBeside(dir.Path("Film.mkv")))
        found.emplace_back(f.path, f.language);
    // In path order: the three-letter "ger" becomes "de", an upper-case extension is accepted, and
    // the unknown "xyz" is kept with no language.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {dir.Path("Film.en.srt"), "en"},
        {dir.Path("Film.ger.ASS"), "de"},
        {dir.Path("Film.pt.ssa"), "pt"},
        {dir.Path("Film.srt"), ""},
        {dir.Path("Film.xyz.vtt"), ""},
    };
    EXPECT_EQ(found, expected);

    // A disc's folder: its subtitles inside it and beside it.
    fs::create_directories(dir.Path("Disc/VIDEO_TS"));
    qxtest::WriteFile(dir.Path("Disc/Disc.rus.srt"), "x");
    qxtest::WriteFile(dir.Path("Disc.fre.vtt"), "x");
    // With or without a trailing slash the result is the same.
    for (const std::string& source : {dir.Path("Disc"), dir.Path("Disc/")}) {
        SCOPED_TRACE(source);
        const auto disc = SubtitlesBeside(source);
        ASSERT_EQ(disc.size(), 2u);
        EXPECT_EQ(disc[0].path, dir.Path("Disc/Disc.rus.srt"));
        EXPECT_EQ(disc[0].language, "ru");
        EXPECT_EQ(disc[1].path, dir.Path("Disc.fre.vtt"));
        EXPECT_EQ(disc[1].language, "fr");
    }
    EXPECT_TRUE(SubtitlesBeside(dir.Path("Nothing.avi")).empty());
    // A name with no files beside it, or a folder that does not exist, gives an empty list.
    EXPECT_TRUE(SubtitlesBeside(dir.Path("missing/Film.avi")).empty());
}

TEST(SubtitleFilesBeside, SubtitleFilesAreKnownByTheirExtension)
{
    for (const char* name : {"a.srt", "/x/b.SRT", "c.ass", "d.Ssa", "e.vtt", "f.en.srt"})
        EXPECT_TRUE(IsSubtitleFile(name)) << name;
    // Anything other than a name ending in .srt, .ass, .ssa or .vtt, in any letter case, is not a
    // subtitle file, nor is a name with a trailing slash.
    for (const char* name : {"a.sub", "srt", ".srt.txt", "a.srt/", "movie.mkv", ""})
        EXPECT_FALSE(IsSubtitleFile(name)) << name;
}

// Every seed, the encoded samples, cut and flipped copies of them and noise go through
// the reader with its promises: never a crash, a hang or a broken answer.
TEST(SubtitleFuzzCorpus, EverySeedHoldsTheInvariants)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    const QDir corpus(QStringLiteral(QX_SUBTITLE_CORPUS));
    for (const QString& name : corpus.entryList(QDir::Files))
        seeds.emplace_back(name.toStdString(), qxtest::ReadFile(corpus.filePath(name).toStdString()));
    // At least three corpus files are required, so a wrong or empty corpus path fails instead of
    // passing with no seeds.
    ASSERT_GE(seeds.size(), 3u) << QX_SUBTITLE_CORPUS;
    for (const Sample& sample : Samples())
        seeds.emplace_back(sample.what, sample.bytes);
    seeds.emplace_back("ass", kAss);
    seeds.emplace_back("vtt", kVtt);

    const auto check = [](const std::string& bytes) {
        // QxFuzzSubtitle returns 0 when every promise holds for the bytes.
        return QxFuzzSubtitle(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    std::mt19937 random(7);
    for (const auto& [name, seed] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_EQ(check(seed), 0);
        // Each cut is 1 + cut / 2 longer than the last: 1, 2, 4, 7, 11, 17, so even long seeds
        // take few steps.
        for (std::size_t cut = 1; cut < seed.size(); cut += 1 + cut / 2)
            EXPECT_EQ(check(seed.substr(0, cut)), 0) << "cut at " << cut;
        for (int round = 0; round < 12; ++round) {
            std::string turned = seed;
            // From 1 to 4 flips, as the round goes on.
            for (int flips = 0; flips < 1 + round % 4; ++flips)
                turned[random() % turned.size()] ^= char(1 << (random() % 8));
            EXPECT_EQ(check(turned), 0) << "round " << round;
        }
    }
    std::string noise(3000, '\0');
    for (int round = 0; round < 10; ++round) {
        for (char& c : noise)
            c = char(random() % (round < 5 ? 256 : 96) + (round < 5 ? 0 : 32));  // bytes, then printable noise
        // After a good first time line, so the noise is read as cue text.
        EXPECT_EQ(check("1\n00:00:01,000 --> 00:00:02,000\n" + noise), 0) << "round " << round;
    }
}

}  // namespace
