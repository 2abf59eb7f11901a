// The release's version numbers and names. Nothing in the game reads them at run time.
#pragma once

struct ReleaseVersion {
  static constexpr const char* VERSION_CHECK = "1.0.0";
  static constexpr const char* VERSION = "1.0.0";
  static constexpr int BUNDLE_VERSION_CODE = 1;
  static constexpr int IOS_BUILD_NUMBER = 1;
  static constexpr const char* BUNDLE_ID_ANDROID = "dev.ironsink.game";
  static constexpr const char* APP_NAME_ANDROID = "IronSink";
  static constexpr const char* BUNDLE_ID_IOS = BUNDLE_ID_ANDROID;
  static constexpr const char* APP_NAME_IOS = "IronSink";
};
