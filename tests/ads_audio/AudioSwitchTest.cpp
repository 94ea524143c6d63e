// The sound and music switches on the real scene: what a restart hears from its first frame, and
// music that keeps running silently into a level and is heard again at once.
#include "profile/ProfileFixture.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"

namespace mb {
namespace {

using test::ProfileFixture;

// Presses the switches in the popups through script lines, then reads the result from the stored
// preference, from SoundBase and from the music player itself. Off is expected as volume 0, not as
// a stopped player, and the sound and music switches must not affect each other. OpenSettings has
// to come before SettingsMark, which dereferences the popup it looks up.
class AudioSwitches : public ProfileFixture {
protected:
    AudioSource& musicPlayer() { return *engine->Find("Music")->GetComponent<AudioSource>(); }
    // Opens the settings popup as its map button does and lets it finish opening.
    void OpenSettings() {
        ASSERT_TRUE(lm().ShowPopup("Settings"));
        Run("frames 40");
    }
    bool SettingsMark(const char* path) { return lm().FindPopup("Settings")->Find(path)->activeSelf(); }
};

TEST_F(AudioSwitches, SoundOffThenRestartIsSilentFromTheFirstFrame) {
    Run("frames 1");
    OpenSettings();
    Run("ui Settings SoundOff");
    // The default of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(Disk().GetInt("Sound", -1), 0);
    Restart();
    StartScene();
    EXPECT_EQ(SoundBase::Instance->volume(), 0) << "before the first frame runs";
    // Gives the loop below at least one sound to check, since an empty list would pass it
    // unnoticed.
    SoundBase::Instance->Play("click");
    Run("frames 1");
    auto sounds = engine->TakeNewSounds();
    ASSERT_FALSE(sounds.empty());
    for (const PlayedSound& s : sounds)
        EXPECT_EQ(s.volume, 0) << s.name;
    EXPECT_EQ(musicPlayer().volume, 1) << "the music has its own switch";
    OpenSettings();
    EXPECT_TRUE(SettingsMark("Image/Sound/SoundOff"));
    EXPECT_FALSE(SettingsMark("Image/Music/MusicOff"));
}

TEST_F(AudioSwitches, StoredMusicOffStartsTheMapTrackSilently) {
    // The preferences are set ahead of the first frame, so the track has to start silent rather
    // than be muted later.
    Run("pref set Lauched int 1\npref set Music int 0\npref set Sound int 1\nframes 1");
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 0);
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().volume, 0);
    EXPECT_EQ(SoundBase::Instance->volume(), 1);
}

TEST_F(AudioSwitches, MusicOffOnTheMapKeepsTheLevelTrackRunningSilently) {
    WriteLevel(1, "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
    Run("frames 1");
    ASSERT_EQ(MusicBase::Instance->currentTrack(), 0);
    ASSERT_EQ(&musicPlayer(), MusicBase::Instance->source) << "\"Music\" is the music player";
    OpenSettings();
    Run("ui Settings MusicOff\nui Settings CloseMenu\nselect 1\nframes 40\nui MenuPlay Play\nstate Playing");
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 1);
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().volume, 0);
    unsigned generation = musicPlayer().generation();
    // A second press of MusicOff, now in the pause popup, turns the music back on: volume 0
    // becomes 1.
    Run("key Escape\nframes 40\nui MenuPause MusicOff");
    EXPECT_EQ(musicPlayer().volume, 1);
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().generation(), generation) << "audible at once, not restarted";
    EXPECT_EQ(Disk().GetInt("Music", -1), 1);
}

} // namespace
} // namespace mb
