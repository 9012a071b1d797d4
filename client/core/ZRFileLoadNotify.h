#pragma once
// Loaders tell the current scene which configuration file they are reading and how
// far they got (the loading scene shows it and names the file a failure stopped at).
// Loaders run on the loading workers too: the scene's handler takes its own lock.
#include <string>

// Tells the current scene, when the engine exists and has one.
void NotifySceneFileLoad(const std::string& fileName, float progress);

// While one lives on a thread, that thread's notices go to the main thread and
// reach the scene current when they run there. The game-table loader uses it:
// it outlives the scene that started it, so it never calls a scene itself.
class PostedFileLoadNotices {
public:
    PostedFileLoadNotices();
    ~PostedFileLoadNotices();
    PostedFileLoadNotices(const PostedFileLoadNotices&) = delete;
    PostedFileLoadNotices& operator=(const PostedFileLoadNotices&) = delete;

private:
    bool m_bWasPosting;
};
