#pragma once
#include "studio/forms/about.h"

// The studio's about box and splash: borderless, 400 x 260, its own picture.
class Taboutsv : public TAboutbox {
public:
  explicit Taboutsv(TComponent* owner);
  void FormCreate();
};

extern Taboutsv* aboutsv;
