// The scrolling 3D world of the Air and Drive games, as the game shell sees
// it: the application owns the current world, renders it under the 2D
// layers once a picture and deletes it when it leaves 3D mode. The shell
// reaches it only through these virtual operations, so it links nothing of
// the 3D game libraries.
#pragma once

class VideoDriver;
class VideoInfo;

class World3D {
 public:
  virtual ~World3D() = default;

  // Draws one picture of the world into the back buffer and leaves the back
  // buffer unlocked.
  virtual void Render(VideoDriver* driver, VideoInfo* info) { (void)driver, (void)info; }
};
