// The model the window draws, built in one place and handed to the views:
// the camera (and through it the tools), the updater (none where a test
// needs none), the poller that reads the camera again and again, the
// watcher that follows its own changes while the window can be seen, and
// the shelf of shot presets, read off the GUI thread.
#pragma once

#include "Camera.h"
#include "Poller.h"
#include "PresetShelf.h"
#include "Watcher.h"

class Updater;

struct WindowModel {
    explicit WindowModel(Camera& camera, Updater* updater = nullptr)
        : camera(camera),
          updater(updater),
          shelf(camera.runner().tools().presets),
          poller(camera),
          watcher(camera) {
        shelf.follow(camera);
    }

    Camera& camera;
    Updater* updater;
    PresetShelf shelf;
    Poller poller;
    Watcher watcher;
};
