#pragma once
// Media fixtures made with the ffmpeg command into the build tree (once per tree), and
// the checks run on outputs: ffprobe's view of a file and a full decode.

#include <QImage>
#include <QJsonObject>
#include <string>
#include <vector>

namespace qxtest {

// The fixture called name, made with "ffmpeg -y <args> <path>" when it is not there yet.
std::string Media(const std::string& name, const std::string& args);

// ffmpeg arguments that copy the video file at path, marked with a display matrix saying
// "turn a quarter clockwise", as phones store portrait clips. Newer ffmpeg commands take
// a display rotation for it, older ones a rotate tag.
std::string CopyTurnedQuarterClockwise(const std::string& path);

// ffprobe -show_format -show_streams as JSON; an empty object when ffprobe fails.
QJsonObject Probe(const std::string& path);
QJsonObject StreamOf(const QJsonObject& probe, const QString& type);  // first of that codec_type
double Duration(const QJsonObject& probe);                              // format duration, seconds

// Decodes every packet; returns ffmpeg's complaints, empty when the file is sound.
std::string DecodeErrors(const std::string& path);

// Seconds from the first packet's start to the last packet's end, over every stream.
double PacketSpan(const std::string& path);

// The presentation times (seconds) of every packet of the stream type, in file order.
std::vector<double> PacketTimes(const std::string& path, const char* type);

// The times (seconds) at which the picture turns bright: the first of each run of
// pictures whose mean brightness is over half, as the ffmpeg command decodes them.
std::vector<double> FlashTimes(const std::string& path);

// The first sound track as the ffmpeg command decodes it, mixed to one channel at rate,
// its first sample at the file's time 0 (silence added before a late start).
struct Sound {
    int rate = 0;
    std::vector<float> samples;  // full scale is 1
};
Sound DecodeSound(const std::string& path, int rate = 32000);

// Where each burst of sound starts (seconds): a sample above a quarter of the loudest
// after at least half a second below it.
std::vector<double> BurstStarts(const Sound& sound);

// The amplitude of one frequency in seconds of the sound from from (a Goertzel filter).
double ToneLevel(const Sound& sound, double from, double seconds, double frequency);

// The root mean square of the whole sound.
double Rms(const Sound& sound);

// The first picture of a file as the ffmpeg command decodes it, RGB; null when it cannot.
QImage FirstPicture(const std::string& path);
// The picture shown at seconds, as the ffmpeg command decodes it, RGB; null when it cannot.
QImage PictureAt(const std::string& path, double seconds);

// The box around what is not black in a picture.
QRect LitArea(const QImage& picture);

}  // namespace qxtest
