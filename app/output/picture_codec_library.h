// The picture codec module (pictures/picture_codec.h), found beside the program or the
// plug-in and loaded once for the program's life.
#pragma once

#include "pictures/picture_codec.h"

namespace inkhost {

// The codec; the first call loads the module, later ones (from any thread) wait for that
// load. Throws std::runtime_error naming the module when it is missing or is no codec, on
// every call.
const PictureCodec& pictureCodec();

// Starts loading the module on a thread of its own, for a render to read its first frames
// meanwhile. Once the plug-in is loaded: both loads would queue for the system's loader.
void loadPictureCodecInBackground();

}  // namespace inkhost
