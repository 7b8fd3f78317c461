// A program that does nothing, linked statically and joining no machine: the least that
// starting a process costs on this machine, against which the children are measured.
int main() { return 0; }
