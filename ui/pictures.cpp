// Loads the pictures from the resources of this library. The resources live
// in a static library, so they are registered explicitly before first use.
#include "ui/pictures.h"

// Outside any namespace: the resource initialiser is declared at global scope.
static int register_pictures() {
  static const int registered = [] {
    Q_INIT_RESOURCE(ui_images);
    return 1;
  }();
  return registered;
}

namespace {

QPixmap load(const char* path) {
  register_pictures();
  return QPixmap(QString::fromLatin1(path), "JPG");
}

}  // namespace

QPixmap logo_picture() { return load(":/images/logo.jpg"); }

QPixmap splash_picture() { return load(":/images/splash.jpg"); }
