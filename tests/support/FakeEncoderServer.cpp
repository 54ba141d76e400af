/*
 * Fakes a COM encoder server for tests. It registers factories for the encoder and profile2
 * classes, and each fake object reports every call to the server's Call, which logs it by name and
 * argument and returns kFailure when that name or the full entry is marked failing. Each object
 * registers itself with the server when it is made, so Alive and Created can report leftover
 * references and how many objects of a kind were built. The encoder holds its groups collection,
 * profiles, file and statistics; each group holds its sources and profile; statistics hand out a
 * fresh archive on each call. The destructor restores the factories that were registered before.
 */
#include "FakeEncoderServer.h"

#include "platform/Strings.h"

#include <utility>

using namespace platform;
using namespace platform::wmenc;

namespace qxtest {

// m_kind is both the label used by Alive and Created and the prefix of the "<kind>.QueryInterface"
// failure switch.
FakeTracked::FakeTracked(FakeEncoderServer& server, std::string kind) : m_server(server), m_kind(std::move(kind))
{
    server.Track(this);
}

ULONG FakeTracked::DoRelease()
{
    // A Release with no reference left is counted on the server instead of taking the count below
    // zero, and it returns 0.
    if (m_refs <= 0) {
        m_server.CountOverRelease();
        return 0;
    }
    // Final, which drops what the object holds, runs once, when the count goes from 1 to 0.
    if (--m_refs == 0)
        Final();
    return ULONG(m_refs);
}

namespace {

std::string Narrow(const OLECHAR* text)
{
    // A null string is logged as "<null>", so the log tells it apart from an empty one.
    return text ? WideToAnsi(std::u16string_view(text)) : std::string("<null>");
}

BSTR Bstr(const std::u16string& text)
{
    return SysAllocStringLen(text.data(), ULONG(text.size()));
}

template <typename I>
class FakeObject : public I, public FakeTracked {
public:
    FakeObject(FakeEncoderServer& server, std::string kind) : FakeTracked(server, std::move(kind)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Marking "<kind>.QueryInterface" as failing makes every interface request fail, IUnknown
        // included.
        if (m_server.IsFailing(m_kind + ".QueryInterface"))
            return E_NOINTERFACE;
        if (riid == IID_IUnknown || riid == IID_IDispatch || AnswersTo<I>(riid)) {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return DoAddRef(); }
    ULONG Release() override { return DoRelease(); }

protected:
    // Hands out one more reference to an object the caller then owns.
    template <typename T, typename Out>
    HRESULT Hand(HRESULT hr, T* object, Out** out)
    {
        *out = nullptr;
        // On failure the out pointer stays null and the object's count is untouched.
        if (FAILED(hr))
            return hr;
        object->AddRef();
        *out = object;
        return hr;
    }
};

class FakeVideo final : public FakeObject<IWMEncVideoSource2> {
public:
    explicit FakeVideo(FakeEncoderServer& s) : FakeObject(s, "Video") {}
    HRESULT SetInput(const OLECHAR* input, const OLECHAR* scheme, const OLECHAR* stream) override
    {
        // Plain only when both scheme and stream are non-null and empty; for example
        // SetInput(L"a.vob", L"", L"") logs "Video.SetInput(a.vob)", and anything else adds the
        // marker.
        const bool plain = scheme && stream && !*scheme && !*stream;
        return m_server.Call("Video.SetInput", Narrow(input) + (plain ? "" : ",<scheme or stream>"));
    }
    // The comma operator nulls the out value before returning E_NOTIMPL.
    HRESULT get_Input(BSTR* input) override { return *input = nullptr, E_NOTIMPL; }
    HRESULT put_CroppingLeftMargin(LONG n) override { return m_server.Call("Video.put_CroppingLeftMargin", std::to_string(n)); }
    HRESULT put_CroppingTopMargin(LONG n) override { return m_server.Call("Video.put_CroppingTopMargin", std::to_string(n)); }
    HRESULT put_CroppingRightMargin(LONG n) override { return m_server.Call("Video.put_CroppingRightMargin", std::to_string(n)); }
    HRESULT put_CroppingBottomMargin(LONG n) override { return m_server.Call("Video.put_CroppingBottomMargin", std::to_string(n)); }
    HRESULT get_CroppingLeftMargin(LONG*) override { return E_NOTIMPL; }
    HRESULT get_CroppingTopMargin(LONG*) override { return E_NOTIMPL; }
    HRESULT get_CroppingRightMargin(LONG*) override { return E_NOTIMPL; }
    HRESULT get_CroppingBottomMargin(LONG*) override { return E_NOTIMPL; }
};

class FakeAudio final : public FakeObject<IWMEncAudioSource> {
public:
    explicit FakeAudio(FakeEncoderServer& s) : FakeObject(s, "Audio") {}
    HRESULT SetInput(const OLECHAR* input, const OLECHAR* scheme, const OLECHAR* stream) override
    {
        const bool plain = scheme && stream && !*scheme && !*stream;
        return m_server.Call("Audio.SetInput", Narrow(input) + (plain ? "" : ",<scheme or stream>"));
    }
    HRESULT get_Input(BSTR* input) override { return *input = nullptr, E_NOTIMPL; }
};

class FakeGroup final : public FakeObject<IWMEncSourceGroup> {
public:
    explicit FakeGroup(FakeEncoderServer& s) : FakeObject(s, "Group") {}
    HRESULT AddSource(WMENC_SOURCE_TYPE type, IWMEncSource** source) override
    {
        const HRESULT hr = m_server.Call("Group.AddSource", std::to_string(type));
        if (FAILED(hr))
            return *source = nullptr, hr;
        // Any type other than WMENC_VIDEO yields an audio source.
        IWMEncSource* created = type == WMENC_VIDEO ? static_cast<IWMEncSource*>(new FakeVideo(m_server))
                                                    : static_cast<IWMEncSource*>(new FakeAudio(m_server));
        // The group keeps the reference from new, and Hand adds the caller's, so a new source has
        // two references until one side releases it.
        m_sources.push_back(created);  // the group keeps its sources
        return Hand(hr, created, source);
    }
    HRESULT put_Profile(VARIANT profile) override
    {
        // A non-dispatch variant is logged with a marker and only the Call result is returned;
        // nothing is stored.
        const HRESULT hr = m_server.Call("Group.put_Profile", profile.vt == VT_DISPATCH ? "" : "<not a dispatch>");
        if (FAILED(hr) || profile.vt != VT_DISPATCH)
            return hr;
        // The new profile is AddRef'd before the old one is released, so setting the same profile
        // again does not drop it to zero.
        if (profile.pdispVal)
            profile.pdispVal->AddRef();
        SafeRelease(m_profile);
        m_profile = profile.pdispVal;
        // The server's copy takes no reference of its own; it shows tests the group's latest
        // profile.
        m_server.groupProfile = m_profile;
        return hr;
    }
    HRESULT get_Name(BSTR* name) override { return *name = nullptr, E_NOTIMPL; }

private:
    void Final() override
    {
        for (IWMEncSource* s : m_sources)
            s->Release();
        m_sources.clear();
        SafeRelease(m_profile);
    }
    std::vector<IWMEncSource*> m_sources;
    IDispatch* m_profile = nullptr;
};

class FakeGroups final : public FakeObject<IWMEncSourceGroupCollection> {
public:
    explicit FakeGroups(FakeEncoderServer& s) : FakeObject(s, "Groups") {}
    HRESULT Add(BSTR name, IWMEncSourceGroup** group) override
    {
        // A null name becomes empty; SysStringLen of null is 0.
        const std::u16string text(name ? name : u"", SysStringLen(name));
        // The name is recorded before Call, so a failing Add still leaves it in groupNames.
        m_server.groupNames.push_back(text);
        const HRESULT hr = m_server.Call("Groups.Add", WideToAnsi(text));
        if (FAILED(hr))
            return *group = nullptr, hr;
        auto* created = new FakeGroup(m_server);
        m_groups.push_back(created);
        return Hand(hr, created, group);
    }
    // Counts every group added on this collection, and the call is not logged.
    HRESULT get_Count(LONG* count) override { return *count = LONG(m_groups.size()), S_OK; }

private:
    void Final() override
    {
        for (FakeGroup* g : m_groups)
            g->Release();
        m_groups.clear();
    }
    std::vector<FakeGroup*> m_groups;
};

class FakeFile final : public FakeObject<IWMEncFile> {
public:
    explicit FakeFile(FakeEncoderServer& s) : FakeObject(s, "File") {}
    HRESULT put_LocalFileName(const OLECHAR* path) override { return m_server.Call("File.put_LocalFileName", Narrow(path)); }
    HRESULT get_LocalFileName(BSTR* path) override { return *path = nullptr, E_NOTIMPL; }
    HRESULT put_MaxFileSize(LONGLONG n) override { return m_server.Call("File.put_MaxFileSize", std::to_string(n)); }
    HRESULT put_MaxFileDuration(LONGLONG n) override { return m_server.Call("File.put_MaxFileDuration", std::to_string(n)); }
};

class FakeProfile final : public FakeObject<IWMEncProfile> {
public:
    FakeProfile(FakeEncoderServer& s, std::u16string name) : FakeObject(s, "Profile"), m_name(std::move(name)) {}
    HRESULT get_Name(BSTR* name) override
    {
        const HRESULT hr = m_server.Call("Profile.get_Name", WideToAnsi(m_name));
        *name = FAILED(hr) ? nullptr : Bstr(m_name);
        return hr;
    }

private:
    std::u16string m_name;
};

class FakeProfiles final : public FakeObject<IWMEncProfileCollection> {
public:
    explicit FakeProfiles(FakeEncoderServer& s) : FakeObject(s, "Profiles") {}
    HRESULT get_Count(LONG* count) override
    {
        const HRESULT hr = m_server.Call("Profiles.get_Count");
        *count = FAILED(hr) ? 0 : LONG(m_server.profileNames.size());
        return hr;
    }
    HRESULT Item(LONG index, IWMEncProfile** profile) override
    {
        *profile = nullptr;
        const HRESULT hr = m_server.Call("Profiles.Item", std::to_string(index));
        if (FAILED(hr))
            return hr;
        // The range is checked after logging; with two names, Item(2) is logged and then returns
        // E_INVALIDARG.
        if (index < 0 || std::size_t(index) >= m_server.profileNames.size())
            return E_INVALIDARG;
        *profile = new FakeProfile(m_server, m_server.profileNames[std::size_t(index)]);  // the caller's reference
        return hr;
    }
};

// The archive statistics, with the run's progress as ours answers it (not logged: the
// page asks for it at every poll).
class FakeArchive final : public FakeObject<IWMEncFileArchiveStats>, public IQxRunProgress {
public:
    explicit FakeArchive(FakeEncoderServer& s) : FakeObject(s, "Archive") {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // IQxRunProgress is answered here because FakeObject only knows I's IIDs; the same failure
        // switch applies to it.
        if (ppv && riid == IQxRunProgress::iid && !m_server.IsFailing(m_kind + ".QueryInterface")) {
            *ppv = static_cast<IQxRunProgress*>(this);
            AddRef();
            return S_OK;
        }
        return FakeObject::QueryInterface(riid, ppv);
    }
    // Both bases declare AddRef and Release, so these forward to FakeObject to give one shared
    // count.
    ULONG AddRef() override { return FakeObject::AddRef(); }
    ULONG Release() override { return FakeObject::Release(); }
    HRESULT get_FileDuration(LONGLONG* ms) override
    {
        const HRESULT hr = m_server.Call("Archive.get_FileDuration");
        *ms = FAILED(hr) ? 0 : m_server.fileDuration;
        return hr;
    }
    HRESULT get_FileSize(LONGLONG* bytes) override
    {
        const HRESULT hr = m_server.Call("Archive.get_FileSize");
        *bytes = FAILED(hr) ? 0 : m_server.fileSize;
        return hr;
    }
    // Progress is read straight from the server and is not logged.
    HRESULT get_Progress(LONG* permille) override { return *permille = m_server.progress, S_OK; }
    HRESULT get_SourceDuration(LONGLONG* ms) override { return *ms = 0, S_OK; }
    HRESULT get_Outcome(LONG* outcome) override { return *outcome = 0, S_OK; }
    HRESULT get_FittedFrameRate(LONG* rate) override { return *rate = 0, S_OK; }
    HRESULT get_FittedMonoSound(LONG* mono) override { return *mono = 0, S_OK; }
    HRESULT get_SkippedSourceBytes(LONGLONG* bytes) override { return *bytes = 0, S_OK; }
};

class FakeStatistics final : public FakeObject<IWMEncStatistics> {
public:
    explicit FakeStatistics(FakeEncoderServer& s) : FakeObject(s, "Statistics") {}
    HRESULT get_FileArchiveStats(IDispatch** stats) override
    {
        *stats = nullptr;
        const HRESULT hr = m_server.Call("Statistics.get_FileArchiveStats");
        if (SUCCEEDED(hr))
            *stats = static_cast<IWMEncFileArchiveStats*>(new FakeArchive(m_server));  // a fresh one each time
        return hr;
    }
};

class FakeProfile2 final : public FakeObject<IWMEncProfile2> {
public:
    explicit FakeProfile2(FakeEncoderServer& s) : FakeObject(s, "Profile2") {}
    HRESULT LoadFromFile(const OLECHAR* path) override { return m_server.Call("Profile2.LoadFromFile", Narrow(path)); }
    HRESULT get_ProfileName(BSTR* name) override { return *name = nullptr, E_NOTIMPL; }
};

class FakeEncoder final : public FakeObject<IWMEncoder> {
public:
    // The four children are made once, each keeping the reference from new, so every getter hands
    // out the same object.
    explicit FakeEncoder(FakeEncoderServer& s)
        : FakeObject(s, "Encoder"),
          m_groups(new FakeGroups(s)),
          m_profiles(new FakeProfiles(s)),
          m_file(new FakeFile(s)),
          m_statistics(new FakeStatistics(s))
    {
    }
    HRESULT get_SourceGroupCollection(IWMEncSourceGroupCollection** out) override
    {
        return Hand(m_server.Call("Encoder.get_SourceGroupCollection"), m_groups, out);
    }
    HRESULT get_ProfileCollection(IWMEncProfileCollection** out) override
    {
        return Hand(m_server.Call("Encoder.get_ProfileCollection"), m_profiles, out);
    }
    HRESULT get_File(IWMEncFile** out) override { return Hand(m_server.Call("Encoder.get_File"), m_file, out); }
    HRESULT get_Statistics(IWMEncStatistics** out) override
    {
        return Hand(m_server.Call("Encoder.get_Statistics"), m_statistics, out);
    }
    HRESULT put_AutoStop(VARIANT_BOOL v) override { return m_server.Call("Encoder.put_AutoStop", std::to_string(v)); }
    HRESULT get_AutoStop(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrepareToEncode(VARIANT_BOOL v) override { return m_server.Call("Encoder.PrepareToEncode", std::to_string(v)); }
    HRESULT Start() override { return m_server.Call("Encoder.Start"); }
    HRESULT Pause() override { return m_server.Call("Encoder.Pause"); }
    HRESULT Stop() override { return m_server.Call("Encoder.Stop"); }
    HRESULT get_RunState(WMENC_ENCODER_STATE* state) override
    {
        const HRESULT hr = m_server.Call("Encoder.get_RunState");
        *state = m_server.runState;
        return hr;
    }
    HRESULT get_ErrorState(HRESULT* error) override
    {
        const HRESULT hr = m_server.Call("Encoder.get_ErrorState");
        *error = m_server.errorState;
        return hr;
    }
    HRESULT get_ErrorText(BSTR* text) override
    {
        const HRESULT hr = m_server.Call("Encoder.get_ErrorText");
        *text = FAILED(hr) ? nullptr : Bstr(m_server.errorText);
        return hr;
    }

private:
    // Drops the encoder's references to its children; references that callers still hold keep
    // those children alive.
    void Final() override
    {
        m_groups->Release();
        m_profiles->Release();
        m_file->Release();
        m_statistics->Release();
    }
    FakeGroups* m_groups;
    FakeProfiles* m_profiles;
    FakeFile* m_file;
    FakeStatistics* m_statistics;
};

// Creates an object the way a class factory does: one reference, for the caller.
template <typename T>
HRESULT CreateFor(FakeEncoderServer& server, REFIID riid, void** ppv)
{
    auto* object = new T(server);
    // QueryInterface adds the caller's reference and the Release gives up the creation one, so on
    // success the caller holds the only reference and on failure none is left.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace

FakeEncoderServer::FakeEncoderServer()
{
    // Any factory registered before is kept so the destructor can put it back.
    m_previousEncoder = CoRegisterClass(CLSID_WMEncoder, [this](REFIID riid, void** ppv) {
        // The create call is checked first, so a failing create builds no object.
        const HRESULT hr = Call("WMEncoder.create");
        return FAILED(hr) ? hr : CreateFor<FakeEncoder>(*this, riid, ppv);
    });
    m_previousProfile = CoRegisterClass(CLSID_WMEncProfile2, [this](REFIID riid, void** ppv) {
        const HRESULT hr = Call("WMEncProfile2.create");
        return FAILED(hr) ? hr : CreateFor<FakeProfile2>(*this, riid, ppv);
    });
}

FakeEncoderServer::~FakeEncoderServer()
{
    if (m_previousEncoder)
        CoRegisterClass(CLSID_WMEncoder, std::move(m_previousEncoder));
    else
        CoRevokeClass(CLSID_WMEncoder);
    if (m_previousProfile)
        CoRegisterClass(CLSID_WMEncProfile2, std::move(m_previousProfile));
    else
        CoRevokeClass(CLSID_WMEncProfile2);
}

HRESULT FakeEncoderServer::Call(const std::string& name, const std::string& arg)
{
    // For example Call("Video.put_CroppingLeftMargin", "8") logs
    // "Video.put_CroppingLeftMargin(8)".
    const std::string full = arg.empty() ? name : name + "(" + arg + ")";
    // onCall sees only the bare name, before the entry is logged.
    if (onCall)
        onCall(name);
    m_log.push_back(full);
    // Failing the bare name fails every call of that name; failing a full entry fails only that
    // argument.
    return m_failing.count(name) || m_failing.count(full) ? kFailure : S_OK;
}

std::vector<std::string> FakeEncoderServer::Alive() const
{
    std::vector<std::string> alive;
    // Objects with references left are listed as "Kind:refs", for example "Group:1".
    for (const auto& object : m_objects)
        if (object->Refs() != 0)
            alive.push_back(object->Kind() + ":" + std::to_string(object->Refs()));
    return alive;
}

int FakeEncoderServer::Created(const std::string& kind) const
{
    int n = 0;
    for (const auto& object : m_objects)
        n += object->Kind() == kind;
    return n;
}

}  // namespace qxtest
