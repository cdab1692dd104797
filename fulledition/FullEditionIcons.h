// The full-edition screens' own pictures, drawn here and registered once as icon resources: the
// athlete-status buttons (not checked in 205, checked in 206, suspend 207, set up 208, retire
// 320) and the standings bar's close button.
#pragma once

constexpr int BackIconId = 1200;

void RegisterFullEditionIcons();
