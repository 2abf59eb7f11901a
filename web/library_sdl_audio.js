// Brings in the Emscripten helpers that the JavaScript of SDL's browser audio calls
// (autoResumeAudioContext, dynCall), which a build of SDL from its own sources does not declare.
mergeInto(LibraryManager.library, {
  ironsink_sdl_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  ironsink_sdl_audio_helpers: function () {},
});
