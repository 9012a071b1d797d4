// Toolkit-wide state released when the engine object goes away: every tween
// back to the pool and the pool freed, the rich-text object pools emptied,
// then every package removed.
#pragma once

namespace fairygui {

void ReleaseToolkit();

}  // namespace fairygui
