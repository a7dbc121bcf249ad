// Writes the factory bank images. Usage: factory_gen <output folder>
#include <iostream>

int main()
{
    std::cerr << "factory_gen: nothing to generate yet\n";
    return 1;
}
