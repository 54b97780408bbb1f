#include <cstdio>

int main()
{
    std::fputs("Zentaro: the main window is not built yet; the foundation is reached through its tests.\n", stderr);
    return 1;
}
