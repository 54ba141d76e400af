/*
 * Resolves a subtitle choice against a disc title into one plan, names that plan for display, and
 * writes the disc's and the subtitles' choices as one ';'-separated text that ParseSourceChoice
 * reads back. PlanSubtitles picks by priority: a file, then a disc track the title has, then a
 * track in the chosen sound's language. The file key is always written last and taken whole when
 * read, so a path holding ';' or '=' survives the round trip.
 */
#include "SubtitleChoice.h"

#include <QFileInfo>
#include <QString>

namespace media {

SubtitlePlan PlanSubtitles(const SubtitleChoice& choice, const DiscTitle* title, int audio)
{
    SubtitlePlan plan;
    if (!choice.file.empty()) {
        plan.kind = SubtitlePlan::Kind::File;
        plan.file = choice.file;
        return plan;
    }
    if (!title)
        return plan;
    const auto& tracks = title->subtitles;
    if (choice.discTrack >= 0 && choice.discTrack < int(tracks.size())) {
        plan.kind = SubtitlePlan::Kind::DiscTrack;
        plan.track = choice.discTrack;
        // A track the disc marks forced as a whole is planned forced-only even when the choice did
        // not ask for it.
        plan.forcedOnly = choice.forcedOnly || tracks[std::size_t(choice.discTrack)].forced;
        return plan;
    }
    // The language fallback needs forced subtitles on and an audio index inside the title's sound
    // tracks; a sound track without a language gives no plan.
    if (!choice.forced || audio < 0 || audio >= int(title->audio.size()))
        return plan;
    const std::string& language = title->audio[std::size_t(audio)].language;
    if (language.empty())
        return plan;
    int found = -1;
    // Keeps the first track in that language, replaced only by a later forced one while the one
    // kept is not forced; tracks en, en(forced), en(forced) give index 1.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].language == language && (found < 0 || (tracks[i].forced && !tracks[std::size_t(found)].forced)))
            found = int(i);
    if (found >= 0) {
        plan.kind = SubtitlePlan::Kind::DiscTrack;
        plan.track = found;
        plan.forcedOnly = true;
    }
    return plan;
}

std::string PlanText(const SubtitlePlan& plan, const DiscTitle* title)
{
    switch (plan.kind) {
    case SubtitlePlan::Kind::File:
        return QFileInfo(QString::fromStdString(plan.file)).fileName().toStdString();
    case SubtitlePlan::Kind::DiscTrack:
        if (title && plan.track >= 0 && plan.track < int(title->subtitles.size())) {
            // A copy, so marking it forced for its name leaves the title as it is.
            DiscSubtitle track = title->subtitles[std::size_t(plan.track)];
            track.forced = track.forced || plan.forcedOnly;
            return TrackName(track);
        }
        return "Off";
    case SubtitlePlan::Kind::None: break;
    }
    return "Off";
}

namespace {

constexpr char kFileKey[] = "subfile=";

}  // namespace

std::string SourceChoiceText(const DiscChoice& disc, const SubtitleChoice& subtitles)
{
    std::string text = ChoiceText(disc);
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : ";") + part; };
    if (subtitles.discTrack >= 0)
        add("subtitles=" + std::to_string(subtitles.discTrack));
    if (subtitles.forcedOnly)
        add("forcedonly=1");
    if (!subtitles.forced)
        add("forced=0");
    if (!subtitles.file.empty())
        add(kFileKey + subtitles.file);
    return text;
}

bool ParseSourceChoice(const std::string& text, DiscChoice& disc, SubtitleChoice& subtitles)
{
    SubtitleChoice s;
    std::string rest = text;
    // The file is last and taken whole: a path may hold ';' and '='.
    const std::size_t at = rest.rfind(kFileKey, 0) == 0 ? 0 : rest.find(std::string(";") + kFileKey);
    if (at != std::string::npos) {
        // For "title=2;subfile=/a;b.srt", at is 7 and from is 7 + 1 + 8 = 16, so the file is
        // "/a;b.srt" and rest becomes "title=2".
        const std::size_t from = at + (at == 0 ? 0 : 1) + sizeof kFileKey - 1;
        s.file = rest.substr(from);
        rest.erase(at);
        if (s.file.empty())
            return false;
    }
    std::string discPart;
    std::size_t start = 0;
    // The condition start <= size lets an empty rest or a trailing ';' yield an empty part, which
    // is skipped.
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find(';', start), rest.size());
        const std::string part = rest.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = part.find('=');
        const std::string key = part.substr(0, eq), value = eq == std::string::npos ? "" : part.substr(eq + 1);
        bool ok = true;
        // Only "0" and "1" are flags; any other value refuses the whole text.
        const auto flag = [&](bool& out) {
            ok = value == "0" || value == "1";
            out = value == "1";
        };
        if (key == "subtitles") {
            const QString v = QString::fromStdString(value);
            s.discTrack = v.toInt(&ok);
            ok = ok && s.discTrack >= 0;
        } else if (key == "forcedonly") {
            flag(s.forcedOnly);
        } else if (key == "forced") {
            flag(s.forced);
        } else if (!part.empty()) {
            discPart += (discPart.empty() ? "" : ";") + part;
        }
        if (!ok)
            return false;
    }
    // disc and subtitles are set only after every part parsed, so a refused text leaves both
    // unchanged.
    DiscChoice d;
    if (!ParseChoice(discPart, d))
        return false;
    disc = d;
    subtitles = s;
    return true;
}

}  // namespace media
