#pragma once
// PlayerProgress: a progress record of the common library. It keeps no data of its own; a game that
// keeps progress derives from it, fills SetDefaultData and hands Init the function that writes it.
//
//   progress.Init([&] { store.Write(progress); });
//   progress.Save();
#include <functional>

namespace services {

class PlayerProgress {
public:
    using SaveCallback = std::function<void()>;
    virtual ~PlayerProgress() = default;

    // Remembers how to save; replaces an earlier callback.
    void Init(SaveCallback saveCallback) { _saveCallback = std::move(saveCallback); }
    // Data of a fresh player; the base record has none.
    virtual void SetDefaultData() {}
    // Calls the save callback; nothing before Init.
    void Save() const {
        if (_saveCallback) _saveCallback();
    }

private:
    SaveCallback _saveCallback;
};

} // namespace services
