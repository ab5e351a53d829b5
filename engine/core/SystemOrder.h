// The order of the platform systems within every phase of the frame, in one table: lower runs first.
// A system returns its entry from order(); the frame order of the phases is in Engine.cpp.
#pragma once

namespace prowl::systemOrder {

inline constexpr int Input = -1000;      // samples the devices before any other system's beginFrame
inline constexpr int Physics = 0;        // fixed steps: bodies, contacts, character moves
inline constexpr int Cameras = 10;       // virtual cameras place the main camera
inline constexpr int Minimap = 20;       // the items the minimap shows
inline constexpr int UrlOpener = 30;     // links opened by consent screens
inline constexpr int Consent = 40;       // consent state, before ads read it
inline constexpr int Navigation = 100;   // agents move
inline constexpr int Wildlife = 120;     // after the agents moved: speeds are measured on settled positions
inline constexpr int Animation = 200;    // animators advance
inline constexpr int Model = 220;        // poses read the animators' new state
inline constexpr int Fx = 250;           // particles
inline constexpr int Tween = 300;        // tweens
inline constexpr int Audio = 350;        // after tweens, so a volume tweened this frame is heard this frame
inline constexpr int Ui = 400;           // widgets lay out and take pointers
inline constexpr int Ads = 450;          // the ad service: after the input step, before behaviours run
inline constexpr int GameAssets = 500;   // game data loaded on demand (animal infos): no frame work
inline constexpr int MenuSession = 510;  // what the menus remember for the run: no frame work
inline constexpr int Display = 990;      // display settings the window applies as it draws
inline constexpr int Store = 1000;       // commits the frame's values
inline constexpr int Window = 1010;      // draws after every other system's draw step
inline constexpr int Recording = 1015;   // records or checks the world once the frame is done
inline constexpr int Stop = 1020;        // a termination request ends the game after the frame is saved

}  // namespace prowl::systemOrder
