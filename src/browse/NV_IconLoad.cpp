#include "browse/NV_IconLoad.h"

#include "browse/NV_IconCache.h"
#include "browse/NV_PictureLoader.h"
#include "browse/NV_SourceData.h"
#include "platform/ErrorBoundary.h"

namespace data {

bool NeedsLoad(const TSourceData& source) {
  return !source.sdLoaded.load(std::memory_order_acquire) &&
         !source.sdError.load(std::memory_order_acquire);
}

void LoadIconSource(const TIconRequest& request, TSourceData& source, TIconCache& cache,
                    TThumbnailCache* thumbnails) {
  const int size = request.Kind == ikType ? kTypeIconSize : kPreviewSize;
  TPictureSources sources;
  sources.Thumbnails = thumbnails;
  // A source whose loading fails counts as broken: its tile shows the fallback picture.
  const bool loaded = platform::Guarded(
      [&] {
        gfx::TBitmap32 picture;
        // The loader picks by the file: a file type's theme picture or the desktop's icon for a
        // plain file, the thumbnail of a picture, the icon of a program.
        TPictureLoad result = LoadPicture(request.Path, picture, size, false, size, sources);
        // A program without an icon of its own shows the theme's program picture.
        if (request.Kind == ikProgram && result == TPictureLoad::plFallback) {
          gfx::TBitmap32 program;
          if (LoadPng("FilesThemePath:\\UnknownExe.png", program)) picture = std::move(program);
        }
        if (result == TPictureLoad::plFailed)
          cache.PublishFailed(source);
        else
          cache.Publish(source, std::move(picture));
      },
      platform::TFailureReaction::frNone);
  if (!loaded) cache.PublishFailed(source);
}

}  // namespace data
