// Loads an image with the toolkit and does nothing else: the yardstick the
// converter's whole run is measured against.
#include <cstdio>

#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    wxInitAllImageHandlers();
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_only IMAGE\n");
        return 2;
    }
    wxImage image;
    if (!image.LoadFile(argv[1])) return 1;
    std::printf("%dx%d\n", image.GetWidth(), image.GetHeight());
    return 0;
}
