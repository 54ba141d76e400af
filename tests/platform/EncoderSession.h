/*
 * Wraps one encoder object for tests and drives it in a fixed order. The constructor starts COM,
 * registers the encoder classes and creates the encoder, then takes its source group collection,
 * file and statistics objects. Configure adds one group with a video and an audio source reading
 * the same input, names the output, loads a profile and crops. Limit, Prepare, Start and
 * WaitForEnd then run the job, and Stats, RunProgress, ErrorState and ErrorText read the result
 * afterwards. ConvertWhole chains all of these, and the destructor releases every interface the
 * session holds.
 */
#pragma once
// One encoder object of the encoder server, driven in the order the program drives it,
// for the tests that convert real files through the automation objects.

#include "platform/Strings.h"
#include "platform/wmencoder/WMEncoder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace qxtest {

using namespace platform;
using namespace platform::wmenc;

// A profile beside the tests, as the program finds its own beside itself.
inline std::string ProfilePath(const std::string& name)
{
    // The name is appended to the executable's directory with a "/" and is not checked for
    // existence, so a missing profile only shows up when LoadProfile fails.
    return QCoreApplication::applicationDirPath().toStdString() + "/" + name;
}

class EncoderSession {
public:
    EncoderSession()
    {
        CoInitialize(nullptr);
        // Registration happens before CoCreateInstance, which has to resolve CLSID_WMEncoder to a
        // class. A failed creation is only recorded as a gtest expectation and is not thrown.
        RegisterEncoderClasses();
        EXPECT_EQ(CoCreateInstance(CLSID_WMEncoder, nullptr, CLSCTX_INPROC_SERVER, IWMEncoder::iid,
                                   reinterpret_cast<void**>(&m_encoder)),
                  S_OK);
        m_encoder->get_SourceGroupCollection(&m_groups);
        m_encoder->get_File(&m_file);
        m_encoder->get_Statistics(&m_statistics);
    }
    ~EncoderSession()
    {
        // The parts are released before the encoder that handed them out. Null pointers are
        // skipped because Configure may have stopped before filling m_group, m_video or m_audio.
        for (IUnknown* p : std::initializer_list<IUnknown*>{m_video, m_audio, m_group, m_groups, m_file, m_statistics})
            if (p)
                p->Release();
        if (m_encoder)
            m_encoder->Release();
        // This pairs with CoInitialize in the constructor and runs only after every interface has
        // been released.
        CoUninitialize();
    }

    // Each step runs only if every earlier one succeeded, so the first failing HRESULT is the one
    // returned and later steps are skipped. The crop array is left, top, right, bottom in that
    // order.
    HRESULT Configure(const std::string& source, const std::string& output, const std::string& profile,
                      std::array<LONG, 4> crop = {0, 0, 0, 0})
    {
        // The group name is a BSTR that lives only for the Add call and is freed straight after
        // it.
        BSTR name = SysAllocString(u"Group");
        HRESULT hr = m_groups->Add(name, &m_group);
        SysFreeString(name);
        // The source is converted once and both SetInput calls use it, so sound and pictures
        // always come from the same file.
        const std::u16string src = AnsiToWide(source);
        IWMEncSource* plain = nullptr;
        if (SUCCEEDED(hr))
            hr = m_group->AddSource(WMENC_VIDEO, &plain);
        if (SUCCEEDED(hr)) {
            // The plain source is released whatever QueryInterface returns. m_video keeps its own
            // reference.
            hr = plain->QueryInterface(IWMEncVideoSource2::iid, reinterpret_cast<void**>(&m_video));
            plain->Release();
        }
        if (SUCCEEDED(hr))
            hr = m_video->SetInput(src.c_str(), u"", u"");
        if (SUCCEEDED(hr))
            hr = m_group->AddSource(WMENC_AUDIO, &plain);
        if (SUCCEEDED(hr)) {
            hr = plain->QueryInterface(IWMEncAudioSource::iid, reinterpret_cast<void**>(&m_audio));
            plain->Release();
        }
        if (SUCCEEDED(hr))
            hr = m_audio->SetInput(src.c_str(), u"", u"");
        if (SUCCEEDED(hr))
            hr = m_file->put_LocalFileName(AnsiToWide(output).c_str());
        if (SUCCEEDED(hr))
            hr = LoadProfile(profile);
        // Only positive margins are set, so a zero or negative value leaves the profile's cropping
        // alone. For example, {8, 0, 8, 0} sets only the left and right margins, each to 8.
        const LONG l = crop[0], t = crop[1], r = crop[2], b = crop[3];
        if (SUCCEEDED(hr) && l > 0)
            hr = m_video->put_CroppingLeftMargin(l);
        if (SUCCEEDED(hr) && t > 0)
            hr = m_video->put_CroppingTopMargin(t);
        if (SUCCEEDED(hr) && r > 0)
            hr = m_video->put_CroppingRightMargin(r);
        if (SUCCEEDED(hr) && b > 0)
            hr = m_video->put_CroppingBottomMargin(b);
        return hr;
    }

    // This uses m_group, so Configure's group must already exist. The local profile reference is
    // released on every path, whether or not loading or assignment succeeded.
    HRESULT LoadProfile(const std::string& path)
    {
        IWMEncProfile2* profile = nullptr;
        HRESULT hr = CoCreateInstance(CLSID_WMEncProfile2, nullptr, CLSCTX_INPROC_SERVER, IWMEncProfile2::iid,
                                      reinterpret_cast<void**>(&profile));
        if (SUCCEEDED(hr))
            hr = profile->LoadFromFile(AnsiToWide(path).c_str());
        if (SUCCEEDED(hr)) {
            // The variant is filled by hand and never passed to VariantClear, so it takes no
            // reference of its own. The single Release below balances CoCreateInstance.
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_DISPATCH;
            v.pdispVal = profile;
            hr = m_group->put_Profile(v);
        }
        if (profile)
            profile->Release();
        return hr;
    }

    // ConvertWhole always passes 0 for the duration, and 0 for the size unless a limit is given.
    void Limit(LONGLONG bytes, LONGLONG ms)
    {
        m_file->put_MaxFileSize(bytes);
        m_file->put_MaxFileDuration(ms);
    }

    // AutoStop is set before PrepareToEncode so the encoder stops by itself at the end of the
    // source. WaitForEnd relies on that stop.
    HRESULT Prepare()
    {
        m_encoder->put_AutoStop(VARIANT_TRUE);
        return m_encoder->PrepareToEncode(VARIANT_TRUE);
    }

    IWMEncoder* Encoder() { return m_encoder; }

    WMENC_ENCODER_STATE State()
    {
        WMENC_ENCODER_STATE s{};
        m_encoder->get_RunState(&s);
        return s;
    }

    // This polls the run state every 20 ms and returns false once the deadline passes. With the
    // default 120 s that is roughly 6000 polls.
    bool WaitForEnd(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (State() != WMENC_ENCODER_STOPPED)
            if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    }

    // A value of -1 in either half means the archive statistics could not be read.
    std::pair<LONGLONG, LONGLONG> Stats()  // duration ms, size bytes
    {
        IDispatch* disp = nullptr;
        IWMEncFileArchiveStats* stats = nullptr;
        LONGLONG ms = -1, bytes = -1;
        if (SUCCEEDED(m_statistics->get_FileArchiveStats(&disp))
            && SUCCEEDED(disp->QueryInterface(IWMEncFileArchiveStats::iid, reinterpret_cast<void**>(&stats)))) {
            stats->get_FileDuration(&ms);
            stats->get_FileSize(&bytes);
            stats->Release();
        }
        if (disp)
            disp->Release();
        return {ms, bytes};
    }

    // The defaults (-2, -1 and None) stay in place whenever the progress interface cannot be
    // reached, so a test can tell "not read" from a real value.
    struct Progress {
        LONG permille = -2;
        LONGLONG sourceMs = -1;
        RunOutcome outcome = RunOutcome::None;
    };
    // This asks the same file-archive statistics object for IQxRunProgress. If that query fails,
    // the defaults come back unchanged.
    Progress RunProgress()
    {
        Progress p;
        IDispatch* disp = nullptr;
        IQxRunProgress* progress = nullptr;
        if (SUCCEEDED(m_statistics->get_FileArchiveStats(&disp))
            && SUCCEEDED(disp->QueryInterface(IQxRunProgress::iid, reinterpret_cast<void**>(&progress)))) {
            LONG outcome = -1;
            progress->get_Progress(&p.permille);
            progress->get_SourceDuration(&p.sourceMs);
            progress->get_Outcome(&outcome);
            // If get_Outcome fails, -1 is cast to RunOutcome unchanged.
            p.outcome = RunOutcome(outcome);
            progress->Release();
        }
        if (disp)
            disp->Release();
        return p;
    }

    // Converts source into output with the profile to its end; the outcome.
    RunOutcome ConvertWhole(const std::string& source, const std::string& output, const std::string& profile,
                            LONGLONG maxBytes = 0)
    {
        // Every step is checked with EXPECT rather than ASSERT, so a failure is recorded, the
        // remaining steps still run and an outcome is still returned.
        EXPECT_EQ(Configure(source, output, ProfilePath(profile)), S_OK);
        Limit(maxBytes, 0);
        EXPECT_EQ(Prepare(), S_OK) << ErrorText();
        EXPECT_EQ(Encoder()->Start(), S_OK);
        EXPECT_TRUE(WaitForEnd());
        EXPECT_EQ(ErrorState(), S_OK) << ErrorText();
        // The outcome is read only after WaitForEnd, once the run has stopped.
        return RunProgress().outcome;
    }

    std::string ErrorText()
    {
        BSTR text = nullptr;
        m_encoder->get_ErrorText(&text);
        // A null BSTR becomes an empty string, and SysFreeString accepts null, so this still
        // returns "" when there is no error text.
        const std::string s = WideToAnsi(std::u16string_view(text ? text : u""));
        SysFreeString(text);
        return s;
    }

    HRESULT ErrorState()
    {
        // S_OK stays if the getter writes nothing.
        HRESULT hr = S_OK;
        m_encoder->get_ErrorState(&hr);
        return hr;
    }

private:
    // This is the session's own reference from CoCreateInstance. The pointers below are obtained
    // through it and released before it.
    IWMEncoder* m_encoder = nullptr;
    IWMEncSourceGroupCollection* m_groups = nullptr;
    IWMEncSourceGroup* m_group = nullptr;
    IWMEncVideoSource2* m_video = nullptr;
    IWMEncAudioSource* m_audio = nullptr;
    IWMEncFile* m_file = nullptr;
    IWMEncStatistics* m_statistics = nullptr;
};

}  // namespace qxtest
