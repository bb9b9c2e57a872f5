/*
 * Gives the abstract output its destructor, which frees any remaining mixer.
 */
#include "platform/audio/audio_device.h"

namespace platform {

AudioDevice::~AudioDevice() = default;

}  // namespace platform
