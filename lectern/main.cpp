#include <cstdio>

int main()
{
    std::printf("Lectern %s - courseware recorder for teachers.\n"
                "This build holds the foundation only; the recorder's windows arrive in later steps.\n",
        TAVRO_VERSION_TEXT);
    return 0;
}
