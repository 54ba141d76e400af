/*
 * Implements the encoder's COM objects over a media engine. An Encoder creates and owns a
 * source-group collection, an output file, a profile list and a statistics object. Callers fill in
 * a group (a video source with input and crop margins, an optional audio source, and a loaded
 * ProfileObject) and set an output path. PrepareToEncode then reads the first group into a
 * media::Conversion, turns it with the profile into engine settings and builds a media::Engine,
 * which Start, Pause and Stop drive. One media::RunStats is shared between the engine, which is
 * handed it, and every statistics object, which reads it. Refusals are kept on the Encoder as a
 * code and text until the next prepare; when there is none, the engine's own error is reported.
 */
#include "WMEncoder.h"

#include "media/engine/Engine.h"
#include "media/engine/ProfileFile.h"
#include "media/ffmpeg/AvError.h"
#include "platform/Strings.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::wmenc {
namespace {

// How the encoder reads a loaded profile back out of the object it was given.
struct IQxProfileData : IDispatch {
    // SourceGroup::put_Profile queries for this. Only ProfileObject in this file answers it, so a
    // profile object from anywhere else is refused there with E_INVALIDARG.
    static constexpr IID iid = MakeGuid("5E0C9A61-2B7D-4C55-9E3A-7F1D2C4B8A90");
    // Null until a profile has been loaded; put_Profile refuses such an object with
    // NS_E_INVALID_PROFILE.
    virtual const media::Profile* Data() const = 0;

protected:
    ~IQxProfileData() = default;
};

// Converts with AnsiToWide and copies into a BSTR of exactly that length, so embedded nulls are
// kept. A null out pointer gives E_POINTER and a failed allocation gives E_OUTOFMEMORY; on success
// the caller owns the BSTR.
HRESULT ReturnString(const std::string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    const std::u16string wide = AnsiToWide(text);
    *out = SysAllocStringLen(wide.data(), ULONG(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A null pointer becomes an empty string rather than an error. SourceGroupCollection::Add relies
// on this, refusing a null name through its emptiness check.
std::string FromWide(const OLECHAR* text)
{
    return text ? WideToAnsi(std::u16string_view(text)) : std::string();
}

// The media core's answers in the encoder's codes.
HRESULT CodeOf(media::Fault fault)
{
    // Each named fault maps one to one onto an NS_E_ code. Failed, and any value outside the
    // listed cases, falls through to E_FAIL.
    switch (fault) {
    case media::Fault::None: return S_OK;
    case media::Fault::SourceUnreadable: return NS_E_SOURCE_UNREADABLE;
    case media::Fault::NoVideo: return NS_E_NO_VIDEO_STREAM;
    case media::Fault::CropTooLarge: return NS_E_CROP_TOO_LARGE;
    case media::Fault::OutputUnwritable: return NS_E_OUTPUT_UNWRITABLE;
    case media::Fault::OutputIsSource: return NS_E_OUTPUT_IS_SOURCE;
    case media::Fault::InvalidProfile: return NS_E_INVALID_PROFILE;
    case media::Fault::NotConfigured: return NS_E_NOT_CONFIGURED;
    case media::Fault::WrongState: return NS_E_WRONG_STATE;
    case media::Fault::EncodeFailed: return NS_E_ENCODE_FAILED;
    case media::Fault::Failed: break;
    }
    return E_FAIL;
}

HRESULT CodeOf(media::Change change)
{
    // A request that finds the engine already in the asked state gives S_FALSE, which is still a
    // success to FAILED(). Refused, and any unlisted value, becomes NS_E_WRONG_STATE.
    switch (change) {
    case media::Change::Made: return S_OK;
    case media::Change::AlreadySo: return S_FALSE;
    case media::Change::Refused: break;
    }
    return NS_E_WRONG_STATE;
}

WMENC_ENCODER_STATE StateOf(media::RunState state)
{
    // Stopped and any unlisted value read as STOPPED. PREPARING never comes from here; only
    // get_RunState's own flag produces it.
    switch (state) {
    case media::RunState::Running: return WMENC_ENCODER_RUNNING;
    case media::RunState::Paused: return WMENC_ENCODER_PAUSED;
    case media::RunState::Stopped: break;
    }
    return WMENC_ENCODER_STOPPED;
}

// Stores a plain value through an out pointer, as every property getter does.
template <typename T, typename V>
HRESULT ReturnValue(T* out, V value)
{
    // T(value) converts explicitly, for example an atomic's loaded count to LONGLONG, or a flag to
    // LONG 0 or 1 in the statistics getters.
    if (!out)
        return E_POINTER;
    *out = T(value);
    return S_OK;
}

template <typename I, typename Object>
HRESULT Hand(Object* object, I** out)
{
    if (!out)
        return E_POINTER;
    // The caller gets its own reference, so the pointer the holder keeps stays valid after the
    // caller releases.
    object->AddRef();
    *out = object;
    return S_OK;
}

// What a video and a sound source share: the input they read.
template <typename Interface>
class Source : public ComObject<Interface> {
public:
    // The stream configuration names a disc's title, chapters and sound track, and the
    // subtitles burnt in.
    HRESULT SetInput(const OLECHAR* input, const OLECHAR*, const OLECHAR* streamConfig) override
    {
        // Both choices are parsed into locals first, so a refused call leaves the previous input,
        // disc and subtitle choices untouched.
        media::DiscChoice disc;
        media::SubtitleChoice subtitles;
        // A null or empty input is refused. A null configuration keeps default-constructed
        // choices, while a present one that fails to parse is refused. The second argument is
        // never read.
        if (!input || !*input ||
            (streamConfig && !media::ParseSourceChoice(FromWide(streamConfig), disc, subtitles)))
            return E_INVALIDARG;
        m_input = FromWide(input);
        m_disc = disc;
        m_subtitles = subtitles;
        return S_OK;
    }
    HRESULT get_Input(BSTR* input) override { return ReturnString(m_input, input); }
    // PrepareToEncode reads this; empty means SetInput never succeeded, and prepare treats that as
    // no video source.
    const std::string& Input() const { return m_input; }
    const media::DiscChoice& Disc() const { return m_disc; }
    const media::SubtitleChoice& Subtitles() const { return m_subtitles; }

private:
    std::string m_input;
    media::DiscChoice m_disc;
    media::SubtitleChoice m_subtitles;
};

class VideoSource final : public Source<IWMEncVideoSource2> {
public:
    HRESULT put_CroppingLeftMargin(LONG v) override { return Set(m_left, v); }
    HRESULT put_CroppingTopMargin(LONG v) override { return Set(m_top, v); }
    HRESULT put_CroppingRightMargin(LONG v) override { return Set(m_right, v); }
    HRESULT put_CroppingBottomMargin(LONG v) override { return Set(m_bottom, v); }
    HRESULT get_CroppingLeftMargin(LONG* v) override { return Get(m_left, v); }
    HRESULT get_CroppingTopMargin(LONG* v) override { return Get(m_top, v); }
    HRESULT get_CroppingRightMargin(LONG* v) override { return Get(m_right, v); }
    HRESULT get_CroppingBottomMargin(LONG* v) override { return Get(m_bottom, v); }

    // Narrows each LONG to int. Each margin is 0 unless set.
    media::Margins Margins() const { return {int(m_left), int(m_top), int(m_right), int(m_bottom)}; }

private:
    LONG m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;

    // A negative margin is refused and leaves the field unchanged. Nothing here compares the
    // margins with the picture size.
    static HRESULT Set(LONG& field, LONG v)
    {
        if (v < 0)
            return E_INVALIDARG;
        field = v;
        return S_OK;
    }
    static HRESULT Get(LONG field, LONG* v)
    {
        return ReturnValue(v, field);
    }
};

// PrepareToEncode uses only this source's input path, as the engine's sound source. Its disc and
// subtitle choices are never read.
class AudioSource final : public Source<IWMEncAudioSource> {};

// Holds at most one video source, one audio source and one profile. Each pointer is released when
// replaced and in the destructor. The fields are public so the Encoder can read them directly.
class SourceGroup final : public ComObject<IWMEncSourceGroup> {
public:
    explicit SourceGroup(std::string name) : m_name(std::move(name)) {}
    ~SourceGroup() override
    {
        SafeRelease(m_video);
        SafeRelease(m_audio);
        SafeRelease(m_profile);
    }

    HRESULT AddSource(WMENC_SOURCE_TYPE type, IWMEncSource** source) override
    {
        // *source is cleared first so every failing path hands back null.
        if (!source)
            return E_POINTER;
        *source = nullptr;
        if (type == WMENC_VIDEO) {
            SafeRelease(m_video);  // one source of each kind per group
            // Adding a second video source replaces the first. A caller still holding the old
            // object keeps only its own reference, and that object no longer feeds the group.
            m_video = new VideoSource;
            return Hand<IWMEncSource>(m_video, source);
        }
        if (type == WMENC_AUDIO) {
            SafeRelease(m_audio);
            m_audio = new AudioSource;
            return Hand<IWMEncSource>(m_audio, source);
        }
        // Any other type value is refused without touching either slot.
        return E_INVALIDARG;
    }

    HRESULT put_Profile(VARIANT profile) override
    {
        // Only a non-null VT_DISPATCH is accepted. An InstalledProfile from the profile collection
        // fails the query below, since it does not answer IQxProfileData.
        if (profile.vt != VT_DISPATCH || !profile.pdispVal)
            return E_INVALIDARG;
        IQxProfileData* data = nullptr;
        if (FAILED(profile.pdispVal->QueryInterface(IQxProfileData::iid, reinterpret_cast<void**>(&data))))
            return E_INVALIDARG;
        // The reference gained by QueryInterface is released on this path and kept in m_profile on
        // the success path.
        if (!data->Data()) {
            data->Release();
            return NS_E_INVALID_PROFILE;  // created but never loaded
        }
        // The old profile is released only after the new one has passed every check, so a refused
        // call leaves the group unchanged.
        SafeRelease(m_profile);
        m_profile = data;
        return S_OK;
    }

    HRESULT get_Name(BSTR* name) override { return ReturnString(m_name, name); }

    // Unique within its collection; Add compares it before creating the group.
    std::string m_name;
    VideoSource* m_video = nullptr;
    AudioSource* m_audio = nullptr;
    IQxProfileData* m_profile = nullptr;
};

class SourceGroupCollection final : public ComObject<IWMEncSourceGroupCollection> {
public:
    ~SourceGroupCollection() override
    {
        for (SourceGroup* g : m_groups)
            g->Release();
    }
    // Names are compared exactly, after narrowing, against every existing group. A duplicate is
    // refused with E_INVALIDARG and creates nothing.
    HRESULT Add(BSTR name, IWMEncSourceGroup** group) override
    {
        if (!group)
            return E_POINTER;
        *group = nullptr;
        const std::string text = FromWide(name);
        if (text.empty())
            return E_INVALIDARG;
        for (SourceGroup* g : m_groups)
            if (g->m_name == text)
                return E_INVALIDARG;  // names are unique
        auto* g = new SourceGroup(text);
        // The vector's entry is released in the destructor. Hand adds a separate reference for the
        // caller. Groups stay in the order added, and PrepareToEncode uses only the front one.
        m_groups.push_back(g);
        return Hand<IWMEncSourceGroup>(g, group);
    }
    HRESULT get_Count(LONG* count) override
    {
        return ReturnValue(count, LONG(m_groups.size()));
    }
    std::vector<SourceGroup*> m_groups;
};

class OutputFile final : public ComObject<IWMEncFile> {
public:
    HRESULT put_LocalFileName(const OLECHAR* path) override
    {
        // Only null and empty paths are refused; whether the path can be written is not checked
        // here.
        if (!path || !*path)
            return E_INVALIDARG;
        m_path = FromWide(path);
        return S_OK;
    }
    HRESULT get_LocalFileName(BSTR* path) override { return ReturnString(m_path, path); }
    HRESULT put_MaxFileSize(LONGLONG bytes) override
    {
        // Negative limits are refused; 0 is stored and passed to the conversion as is.
        if (bytes < 0)
            return E_INVALIDARG;
        m_maxBytes = bytes;
        return S_OK;
    }
    HRESULT put_MaxFileDuration(LONGLONG milliseconds) override
    {
        if (milliseconds < 0)
            return E_INVALIDARG;
        m_maxMs = milliseconds;
        return S_OK;
    }
    std::string m_path;
    LONGLONG m_maxBytes = 0, m_maxMs = 0;
};

class InstalledProfile final : public ComObject<IWMEncProfile> {
public:
    explicit InstalledProfile(std::string name) : m_name(std::move(name)) {}
    HRESULT get_Name(BSTR* name) override { return ReturnString(m_name, name); }

private:
    std::string m_name;
};

// Names are copied once from media::BuiltInProfiles() at construction. The items carry only a name
// and cannot be given to put_Profile.
class ProfileCollection final : public ComObject<IWMEncProfileCollection> {
public:
    ProfileCollection()
    {
        for (const media::Profile& p : media::BuiltInProfiles())
            m_names.push_back(p.name);
    }
    HRESULT get_Count(LONG* count) override
    {
        return ReturnValue(count, LONG(m_names.size()));
    }
    HRESULT Item(LONG index, IWMEncProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = nullptr;
        // Zero-based. With three names, only indexes 0 to 2 succeed; a negative index or one equal
        // to Count gives E_INVALIDARG.
        if (index < 0 || std::size_t(index) >= m_names.size())
            return E_INVALIDARG;
        *profile = new InstalledProfile(m_names[std::size_t(index)]);
        return S_OK;
    }

private:
    std::vector<std::string> m_names;
};

class ProfileObject final : public ComObject<IWMEncProfile2, IQxProfileData> {
public:
    HRESULT LoadFromFile(const OLECHAR* path) override
    {
        if (!path || !*path)
            return E_INVALIDARG;
        // The loader's error text is not passed on. A failure gives only NS_E_INVALID_PROFILE and
        // keeps any profile loaded earlier.
        std::string error;
        auto profile = media::LoadProfileFile(FromWide(path), &error);
        if (!profile)
            return NS_E_INVALID_PROFILE;
        m_profile = std::move(profile);
        return S_OK;
    }
    HRESULT get_ProfileName(BSTR* name) override { return ReturnString(m_profile ? m_profile->name : "", name); }
    // Points into m_profile. A later successful LoadFromFile on the same object changes what a
    // group holding it will read at prepare.
    const media::Profile* Data() const override { return m_profile ? &*m_profile : nullptr; }

private:
    std::optional<media::Profile> m_profile;
};

// Each getter loads one field of the shared RunStats at the moment of the call, so two getters
// read during a run can describe slightly different moments.
class ArchiveStats final : public ComObject<IWMEncFileArchiveStats, IQxRunProgress> {
public:
    explicit ArchiveStats(std::shared_ptr<media::RunStats> stats) : m_stats(std::move(stats)) {}
    HRESULT get_FileDuration(LONGLONG* ms) override
    {
        return ReturnValue(ms, m_stats->milliseconds.load());
    }
    HRESULT get_FileSize(LONGLONG* bytes) override
    {
        return ReturnValue(bytes, m_stats->bytes.load());
    }
    HRESULT get_Progress(LONG* permille) override { return ReturnValue(permille, LONG(m_stats->Permille())); }
    HRESULT get_SourceDuration(LONGLONG* ms) override { return ReturnValue(ms, m_stats->sourceMs.load()); }
    HRESULT get_Outcome(LONG* outcome) override { return ReturnValue(outcome, LONG(m_stats->outcome.load())); }
    HRESULT get_FittedFrameRate(LONG* rate) override { return ReturnValue(rate, LONG(m_stats->fittedFrameRate.load())); }
    HRESULT get_FittedMonoSound(LONG* mono) override { return ReturnValue(mono, LONG(m_stats->fittedMonoSound.load())); }
    HRESULT get_SkippedSourceBytes(LONGLONG* bytes) override { return ReturnValue(bytes, m_stats->skippedBytes.load()); }

private:
    std::shared_ptr<media::RunStats> m_stats;
};

class Statistics final : public ComObject<IWMEncStatistics> {
public:
    explicit Statistics(std::shared_ptr<media::RunStats> stats) : m_stats(std::move(stats)) {}
    HRESULT get_FileArchiveStats(IDispatch** stats) override
    {
        if (!stats)
            return E_POINTER;  // checked before the object is made, so nothing leaks
        *stats = static_cast<IWMEncFileArchiveStats*>(new ArchiveStats(m_stats));
        return S_OK;
    }

private:
    std::shared_ptr<media::RunStats> m_stats;
};

class Encoder final : public ComObject<IWMEncoder> {
public:
    // m_stats is declared before m_statistics, so it exists when Statistics copies it. The same
    // RunStats is also handed to every engine prepared later.
    Encoder()
        : m_stats(std::make_shared<media::RunStats>()), m_groups(new SourceGroupCollection), m_file(new OutputFile),
          m_profiles(new ProfileCollection), m_statistics(new Statistics(m_stats))
    {
    }
    ~Encoder() override
    {
        m_engine.reset();  // ends a run still going, file complete
        // The child objects are released only after the engine has gone.
        SafeRelease(m_groups);
        SafeRelease(m_file);
        SafeRelease(m_profiles);
        SafeRelease(m_statistics);
    }

    HRESULT get_SourceGroupCollection(IWMEncSourceGroupCollection** out) override { return Hand(m_groups, out); }
    HRESULT get_ProfileCollection(IWMEncProfileCollection** out) override { return Hand(m_profiles, out); }
    HRESULT get_File(IWMEncFile** out) override { return Hand(m_file, out); }
    HRESULT get_Statistics(IWMEncStatistics** out) override { return Hand(m_statistics, out); }
    HRESULT put_AutoStop(VARIANT_BOOL autoStop) override
    {
        // Any value other than VARIANT_FALSE counts as true. It is read only at the next
        // PrepareToEncode.
        m_autoStop = autoStop != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_AutoStop(VARIANT_BOOL* autoStop) override
    {
        return ReturnValue(autoStop, m_autoStop ? VARIANT_TRUE : VARIANT_FALSE);
    }

    HRESULT PrepareToEncode(VARIANT_BOOL prepare) override
    {
        // FALSE does nothing and leaves any prepared engine in place.
        if (prepare == VARIANT_FALSE)
            return S_OK;
        // A running or paused engine is refused. A stopped one is discarded, so each prepare
        // builds a fresh engine.
        if (m_engine && m_engine->State() != media::RunState::Stopped)
            return Refuse(NS_E_WRONG_STATE, "A run is still going on.");
        m_engine.reset();
        // Clearing the old refusal here keeps it from shadowing the new engine's errors in
        // get_ErrorState.
        m_error = S_OK;
        m_errorText.clear();

        // The checks run in this order, and the first one that fails decides the code and text.
        if (m_groups->m_groups.empty())
            return Refuse(NS_E_NOT_CONFIGURED, "No source group has been added.");
        const SourceGroup& group = *m_groups->m_groups.front();
        if (!group.m_video || group.m_video->Input().empty())
            return Refuse(NS_E_NOT_CONFIGURED, "The source group has no video source.");
        if (!group.m_profile)
            return Refuse(NS_E_INVALID_PROFILE, "The source group has no profile.");
        if (m_file->m_path.empty())
            return Refuse(NS_E_NOT_CONFIGURED, "No output file has been set.");

        // The conversion these objects describe; its screen and quality chose the profile.
        media::Conversion conversion;
        conversion.source = group.m_video->Input();
        conversion.disc = group.m_video->Disc();
        conversion.subtitles = group.m_video->Subtitles();
        conversion.output = m_file->m_path;
        conversion.crop = group.m_video->Margins();
        conversion.limits = {m_file->m_maxBytes, m_file->m_maxMs};
        // Data() is non-null here, because put_Profile keeps only loaded profiles and a failed
        // reload keeps the earlier one.
        media::EngineSettings settings = media::SettingsFor(conversion, *group.m_profile->Data());
        // Without an audio source the sound source is an empty string.
        settings.soundSource = group.m_audio ? group.m_audio->Input() : std::string();
        settings.autoStop = m_autoStop;

        // While Engine::Prepare runs, get_RunState answers PREPARING.
        m_preparing = true;
        media::Failure failure;
        m_engine = media::Engine::Prepare(settings, m_stats, failure);
        m_preparing = false;
        // On failure m_engine stays null, and the engine's fault and text are recorded through
        // Refuse.
        if (!m_engine)
            return Refuse(CodeOf(failure.fault), failure.text);
        return S_OK;
    }

    HRESULT Start() override
    {
        if (!m_engine)
            return Refuse(NS_E_WRONG_STATE, "The encoder has not been prepared.");
        return CodeOf(m_engine->Start());
    }
    // Unlike Start, a Pause without an engine records no error text.
    HRESULT Pause() override { return m_engine ? CodeOf(m_engine->Pause()) : NS_E_WRONG_STATE; }
    HRESULT Stop() override
    {
        if (!m_engine)
            return S_FALSE;
        // The engine is kept after Stop, so its state and error stay readable until the next
        // prepare discards it.
        m_engine->Stop();
        return S_OK;
    }

    HRESULT get_RunState(WMENC_ENCODER_STATE* state) override
    {
        // Precedence: the preparing flag, then the engine's state, then STOPPED when there is no
        // engine.
        return ReturnValue(state, m_preparing ? WMENC_ENCODER_PREPARING
                                  : m_engine  ? StateOf(m_engine->State())
                                              : WMENC_ENCODER_STOPPED);
    }
    HRESULT get_ErrorState(HRESULT* error) override
    {
        // A refusal recorded by this object wins over the engine's own error, and S_OK is reported
        // when there is neither. get_ErrorText follows the same order.
        return ReturnValue(error, FAILED(m_error) ? m_error : m_engine ? CodeOf(m_engine->Error().fault) : S_OK);
    }
    HRESULT get_ErrorText(BSTR* text) override
    {
        return ReturnString(FAILED(m_error) ? m_errorText : m_engine ? m_engine->Error().text : std::string(), text);
    }

private:
    // Records the code and text and returns the code, so each check can end with return
    // Refuse(...).
    HRESULT Refuse(HRESULT hr, std::string text)
    {
        m_error = hr;
        m_errorText = std::move(text);
        return hr;
    }

    std::shared_ptr<media::RunStats> m_stats;
    SourceGroupCollection* m_groups;
    OutputFile* m_file;
    ProfileCollection* m_profiles;
    Statistics* m_statistics;
    std::unique_ptr<media::Engine> m_engine;
    bool m_autoStop = false;
    bool m_preparing = false;
    HRESULT m_error = S_OK;
    std::string m_errorText;
};

template <typename Object>
HRESULT CreateAndQuery(REFIID riid, void** ppv)
{
    auto* object = new Object;
    // The Release here drops the reference held by this function after QueryInterface has added
    // the caller's. If the query fails, nothing else holds the object.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace

HRESULT CreateEncoderObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    media::QuietFFmpegLog();  // the engine reports through its own error texts
    if (clsid == CLSID_WMEncoder)
        return CreateAndQuery<Encoder>(riid, ppv);
    if (clsid == CLSID_WMEncProfile2)
        return CreateAndQuery<ProfileObject>(riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

void RegisterEncoderClasses()
{
    for (const CLSID& clsid : {CLSID_WMEncoder, CLSID_WMEncProfile2})
        CoRegisterClass(clsid, [clsid](REFIID riid, void** ppv) { return CreateEncoderObject(clsid, riid, ppv); });
}

}  // namespace platform::wmenc
