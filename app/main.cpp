// Entry point of the prowl executable.
int main() { return 0; }
