/*
 * Makes test fixtures with the ffmpeg command and measures outputs with ffmpeg and ffprobe, all
 * run through RunProgram and not QProcess. Each check turns the tool's text or raw output into
 * numbers, float samples or pictures. Fixtures are cached by file name in one directory, so a
 * second call with the same name returns the existing file without running ffmpeg or comparing its
 * arguments. The sound checks read the mono samples DecodeSound returns. The picture checks size
 * the raw RGB frame by the width and height ffprobe reports.
 */
#include "Media.h"

#include "Process.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qxtest {
namespace {

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// Converts the Qt arguments to std::string and runs program with RunProgram's default timeout; a
// program that cannot start gives exitCode -1 and empty out.
Run Exec(const QString& program, const QStringList& args)
{
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(a.toStdString());
    const ProgramRun run = RunProgram(program.toStdString(), list);
    return {run.exitCode, QByteArray::fromStdString(run.out), QByteArray::fromStdString(run.err)};
}

}  // namespace

std::string Media(const std::string& name, const std::string& args)
{
    const QString dir = QStringLiteral(QX_FIXTURE_DIR);
    QDir().mkpath(dir);
    const QString path = dir + "/" + QString::fromStdString(name);
    // An existing file wins whatever args are given, so changing a fixture's arguments needs a new
    // name or an emptied directory.
    if (QFile::exists(path))
        return path.toStdString();
    // Made under a private name and renamed, so tests running side by side never see half a file.
    const QString temp = dir + "/." + QString::number(::getpid()) + "." + QString::fromStdString(name);
    // The prepends run in reverse, so the list reads "-nostdin -v error -y", then the split args,
    // then the temporary output; for example args "-f lavfi -i testsrc" become "-nostdin -v error
    // -y -f lavfi -i testsrc <dir>/.<pid>.<name>".
    QStringList list = QProcess::splitCommand(QString::fromStdString(args));
    list.prepend("-y");
    list.prepend("error");
    list.prepend("-v");
    list.prepend("-nostdin");
    list << temp;
    const Run r = Exec("ffmpeg", list);
    // EXPECT rather than ASSERT, so the test goes on and the path is still returned.
    EXPECT_EQ(r.exitCode, 0) << "making fixture " << name << ": " << r.err.toStdString();
    QFile::rename(temp, path);
    return path.toStdString();
}

std::string CopyTurnedQuarterClockwise(const std::string& path)
{
    // Static, so ffmpeg's full help is searched for -display_rotation only once per process; the
    // returned string is arguments meant for Media, not a file.
    static const bool displayRotation =
        Exec("ffmpeg", {"-hide_banner", "-h", "full"}).out.contains("-display_rotation");
    // The rotation counts counter-clockwise; the tag counted the player's turn the other way.
    return displayRotation ? "-display_rotation:v:0 -90 -i " + path + " -c copy"
                           : "-i " + path + " -c copy -metadata:s:v:0 rotate=270";
}

QJsonObject Probe(const std::string& path)
{
    const Run r = Exec("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams",
                                   QString::fromStdString(path)});
    // A failed run or unparsable output gives an empty object, so Duration then reads 0 and
    // StreamOf finds nothing.
    return r.exitCode == 0 ? QJsonDocument::fromJson(r.out).object() : QJsonObject{};
}

QJsonObject StreamOf(const QJsonObject& probe, const QString& type)
{
    // Streams are searched in ffprobe's order; a missing "streams" key gives an empty array and so
    // an empty object.
    for (const QJsonValue& s : probe["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == type)
            return s.toObject();
    return {};
}

double Duration(const QJsonObject& probe)
{
    // ffprobe writes the duration as a string; a missing value or "N/A" reads 0.
    return probe["format"].toObject()["duration"].toString().toDouble();
}

std::string DecodeErrors(const std::string& path)
{
    // Decodes into the null muxer, and with "-v error" only errors reach stderr.
    const Run r = Exec("ffmpeg", {"-nostdin", "-v", "error", "-i", QString::fromStdString(path), "-f", "null", "-"});
    // A failing exit that printed nothing still yields a non-empty result.
    if (r.exitCode != 0 && r.err.isEmpty())
        return "ffmpeg exited with " + std::to_string(r.exitCode);
    return r.err.toStdString();
}

double PacketSpan(const std::string& path)
{
    // With csv=p=0 each packet is one line "pts_time,duration_time" with no section prefix.
    const Run r = Exec("ffprobe", {"-v", "error", "-show_entries", "packet=pts_time,duration_time", "-of", "csv=p=0",
                                   QString::fromStdString(path)});
    // With no parsable line, last stays below first and the span is 0.
    double first = 1e300, last = -1e300;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        bool ok = false;
        const double pts = f.value(0).toDouble(&ok);
        // Lines whose first field is not a number, such as empty lines or an "N/A" time, are
        // skipped.
        if (!ok)
            continue;
        first = std::min(first, pts);
        // Packets at 0 s and 9.96 s, each lasting 0.04 s, give a span of 10.0.
        last = std::max(last, pts + f.value(1).toDouble());  // "N/A" reads 0
    }
    return last > first ? last - first : 0.0;
}

std::vector<double> PacketTimes(const std::string& path, const char* type)
{
    // Only the first character is checked: a type beginning with 'v' selects the first video
    // stream, and anything else the first audio stream.
    const Run r = Exec("ffprobe", {"-v", "error", "-select_streams", type[0] == 'v' ? "v:0" : "a:0", "-show_entries",
                                   "packet=pts_time", "-of", "csv=p=0", QString::fromStdString(path)});
    std::vector<double> times;
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().toDouble());
    return times;
}

std::vector<double> FlashTimes(const std::string& path)
{
    // signalstats measures each frame's mean luma (YAVG), and the metadata filter prints it to
    // stdout as a pts_time line followed by key=value lines.
    const Run r = Exec("ffmpeg", {"-nostdin", "-v", "error", "-i", QString::fromStdString(path), "-map", "0:v:0", "-vf",
                                  "signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-", "-f", "null",
                                  "-"});
    std::vector<double> flashes;
    double time = 0;
    bool bright = false;
    for (const QByteArray& raw : r.out.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Each frame's pts_time line comes before its YAVG line, so time holds that frame's time
        // when its YAVG arrives; 9 is the length of "pts_time:".
        if (const qsizetype at = line.indexOf("pts_time:"); at >= 0) {
            time = line.mid(at + 9).toDouble();
        } else if (line.startsWith("lavfi.signalstats.YAVG=")) {
            // 23 is the length of "lavfi.signalstats.YAVG="; 128 is half the 8-bit range.
            const bool now = line.mid(23).toDouble() > 128;
            // Only a dark-to-bright edge counts: YAVG 20, 200, 210, 30, 190 at 0 to 4 s give
            // flashes at 1 s and 4 s.
            if (now && !bright)
                flashes.push_back(time);
            bright = now;
        }
    }
    return flashes;
}

Sound DecodeSound(const std::string& path, int rate)
{
    // first_pts=0 pads silence before a late start, "-ac 1" mixes to mono, and f32le writes raw
    // floats to stdout.
    const Run r = Exec("ffmpeg", {"-nostdin", "-v", "error", "-i", QString::fromStdString(path), "-map", "0:a:0", "-af",
                                  QStringLiteral("aresample=%1:first_pts=0").arg(rate), "-ac", "1", "-f", "f32le", "-"});
    Sound sound;
    sound.rate = rate;
    // Integer division drops any trailing partial float; a failed decode gives no samples.
    sound.samples.resize(std::size_t(r.out.size()) / sizeof(float));
    std::memcpy(sound.samples.data(), r.out.constData(), sound.samples.size() * sizeof(float));
    return sound;
}

std::vector<double> BurstStarts(const Sound& sound)
{
    float loudest = 0;
    for (const float s : sound.samples)
        loudest = std::max(loudest, std::abs(s));
    std::vector<double> starts;
    // Half a second in samples: 16000 at 32000 Hz.
    const std::ptrdiff_t quiet = sound.rate / 2;
    // Starting half a second back lets a loud sample at index 0 already count as a burst start.
    std::ptrdiff_t last = -quiet;  // the last loud sample
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        // A silent sound has loudest 0 and gives no starts.
        if (loudest <= 0 || std::abs(sound.samples[i]) <= loudest / 4)
            continue;
        // At 32000 Hz, with loud samples at 0 to 100 and again at 20000, the gap 19900 is at least
        // 16000, so a second start is recorded at 0.625 s.
        if (std::ptrdiff_t(i) - last >= quiet)
            starts.push_back(double(i) / sound.rate);
        last = std::ptrdiff_t(i);
    }
    return starts;
}

double ToneLevel(const Sound& sound, double from, double seconds, double frequency)
{
    // A negative from is clamped to 0 and the window is clipped to the sound's end; an empty
    // window, or rate 0, returns 0.
    const auto first = std::size_t(std::max(0.0, from * sound.rate));
    const std::size_t end = std::min(sound.samples.size(), first + std::size_t(seconds * sound.rate));
    if (end <= first)
        return 0;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / sound.rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = first; i < end; ++i) {
        const double s0 = sound.samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the single DFT bin at frequency.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Scaling by 2/N turns the magnitude into an amplitude, so a full-scale sine at exactly that
    // frequency over whole cycles reads about 1.
    return 2 * std::sqrt(std::max(0.0, power)) / double(end - first);
}

double Rms(const Sound& sound)
{
    double sum = 0;
    for (const float s : sound.samples)
        sum += double(s) * s;
    // An empty sound returns 0 rather than dividing by zero.
    return sound.samples.empty() ? 0 : std::sqrt(sum / double(sound.samples.size()));
}

QImage FirstPicture(const std::string& path)
{
    return PictureAt(path, 0);
}

QImage PictureAt(const std::string& path, double seconds)
{
    const QJsonObject video = StreamOf(Probe(path), "video");
    // ffprobe's size fixes the byte count the raw frame must have: 320x240 needs 230400 bytes.
    const int w = video["width"].toInt(), h = video["height"].toInt();
    if (w <= 0 || h <= 0)
        return {};
    QStringList args{"-nostdin", "-v", "error"};
    // -ss placed before -i seeks in the input; at 0 s it is left out and the first decoded picture
    // comes back.
    if (seconds > 0)
        args << "-ss" << QString::number(seconds, 'f', 3);
    args << "-i" << QString::fromStdString(path) << "-frames:v" << "1" << "-f" << "rawvideo" << "-pix_fmt" << "rgb24"
         << "-";
    const Run r = Exec("ffmpeg", args);
    if (r.exitCode != 0 || r.out.size() != qsizetype(w) * h * 3)
        return {};
    // copy() because the QImage only points into r.out, which is freed on return.
    return QImage(reinterpret_cast<const uchar*>(r.out.constData()), w, h, w * 3, QImage::Format_RGB888).copy();
}

QRect LitArea(const QImage& picture)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QRgb c = picture.pixel(x, y); std::max({qRed(c), qGreen(c), qBlue(c)}) > 40)
                area |= QRect(x, y, 1, 1);
    return area;
}

}  // namespace qxtest
