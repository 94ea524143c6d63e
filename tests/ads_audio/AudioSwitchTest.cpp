// The stored sound and music switches on the real scene: what a restart hears from its first
// frame, and music that keeps running silently into a level.
#include "profile/ProfileFixture.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"

namespace mb {
namespace {

using test::ProfileFixture;

class AudioSwitches : public ProfileFixture {
protected:
    AudioSource& musicPlayer() { return *engine->Find("Music")->GetComponent<AudioSource>(); }
};

TEST_F(AudioSwitches, SoundOffThenRestartIsSilentFromTheFirstFrame) {
    StartScene();
    // The sound switch stores its choice; the next start reads it.
    engine->settings().SetInt("Sound", 0);
    engine->settings().Flush();
    Restart();
    StartScene();
    EXPECT_EQ(SoundBase::Instance->volume(), 0) << "before the first frame runs";
    SoundBase::Instance->Play("click");
    Run("frames 1");
    auto sounds = engine->TakeNewSounds();
    ASSERT_FALSE(sounds.empty());
    for (const PlayedSound& s : sounds)
        EXPECT_EQ(s.volume, 0) << s.name;
    EXPECT_EQ(musicPlayer().volume, 1) << "the music has its own switch";
}

TEST_F(AudioSwitches, StoredMusicOffStartsTheMapTrackSilently) {
    Run("pref set Lauched int 1\npref set Music int 0\npref set Sound int 1\nframes 1");
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 0);
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().volume, 0);
    EXPECT_EQ(SoundBase::Instance->volume(), 1);
}

TEST_F(AudioSwitches, MusicOffOnTheMapKeepsTheLevelTrackRunningSilently) {
    WriteLevel(1, "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
    Run("pref set OpenLevel int 1\nframes 1");
    ASSERT_EQ(MusicBase::Instance->currentTrack(), 0);
    ASSERT_EQ(&musicPlayer(), MusicBase::Instance->source) << "\"Music\" is the music player";
    // The music switch turned off on the map.
    musicPlayer().volume = 0;
    engine->settings().SetInt("Music", 0);
    engine->settings().Flush();
    lm().gameStatus(GameState::PrepareGame);
    Run("frames 1");
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 1);
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().volume, 0);
    unsigned generation = musicPlayer().generation();
    musicPlayer().volume = 1;
    EXPECT_TRUE(musicPlayer().isPlaying());
    EXPECT_EQ(musicPlayer().generation(), generation) << "audible at once, not restarted";
}

} // namespace
} // namespace mb
