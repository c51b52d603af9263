#pragma once
// What a page may ask the web view for, and the handler's answers.

enum class WebFeature { camera, microphone, cameraAndMicrophone, location, notifications, mouseLock, screenCapture };
enum class WebPermissionAnswer { allow, deny, defaultDecision };
