#pragma once
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Component.h"

#include <memory>

// The sound device object that audio streams are made on. Every one of them plays through the
// system's single mixer, so streams made on different objects still start together in one batch.
class TDirectSound {
public:
  explicit TDirectSound(SoundSystem& system) : system_(system) {}

  SoundSystem& System() const { return system_; }
  Mixer& GetMixer() const { return system_.GetMixer(); }

private:
  SoundSystem& system_;
};

// A component that owns one sound device object; each track has its own, so initialising one
// touches no other. Players that play through it are told when it goes.
class TDXSound : public TComponent {
public:
  explicit TDXSound(SoundSystem& system = SoundSystem::Default()) : TDXSound(nullptr, system) {}
  explicit TDXSound(TComponent* owner, SoundSystem& system = SoundSystem::Default())
      : TComponent(owner), system_(system) {}

  // Makes the device object again, dropping the one it had.
  void Initialize() { directSound_ = std::make_unique<TDirectSound>(system_); }
  void Finalize() { directSound_.reset(); }
  bool Initialized() const { return directSound_ != nullptr; }
  // Null until Initialize.
  TDirectSound* DSound() const { return directSound_.get(); }

private:
  SoundSystem& system_;
  std::unique_ptr<TDirectSound> directSound_;
};
