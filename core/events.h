#pragma once
// Engine events and their modifier bits: what the window layer's messages
// become, and what the application, the graphics manager and the objects
// receive.

// Engine events handed to App::HandleMessage.
enum EngineEvent : int {
  kEventNone = 0,
  kEventDestroy = 2,
  kEventPaint = 15,
  kEventClose = 16,
  kEventQuit = 18,
  kEventSetCursor = 32,
  kEventKeyDown = 256,
  kEventKeyUp = 257,
  kEventChar = 258,
  kEventMouseMove = 512,
  kEventLButtonDown = 513,
  kEventLButtonUp = 514,
  kEventLButtonDblClk = 515,
  kEventRButtonDown = 516,
  kEventRButtonUp = 517,
  kEventRButtonDblClk = 518,
  kEventMButtonDown = 519,
  kEventMButtonUp = 520,
  kEventMButtonDblClk = 521,
  kEventMouseWheel = 522,
  kEventActivate = 0x10001,
  kEventDeactivate = 0x10002,
  kEventActivateAfter = 0x10003,
  kEventSystemClose = 0x10004,
  kEventVolumeRemoved = 0x10005,
  kEventVolumeArrived = 0x10006,
  kEventTogglePause = 0x10007,
};

// Modifier bits of every engine event.
enum ModifierBits : int {
  kModLeftButton = 1,
  kModRightButton = 2,
  kModShift = 4,
  kModControl = 8,
  kModMiddleButton = 16,
  kModAlt = 32,
  kModCapsLock = 64,
};
