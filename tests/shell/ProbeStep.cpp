/*
 * Gives the probe screen its default layout and keeps its looping sound's id.
 */
#include "ProbeStep.h"

#include "common/SoundPlayer.h"

DYN_DEFINE_CLASS(ProbeStep)
std::string ProbeStep::nextFile = "ShellStep.csb";

void ProbeStep::startLoop(const std::string& path) {
    loopSoundId = SoundPlayer::getInstance()->playEffectLoop(path);
}
