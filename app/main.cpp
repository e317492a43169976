// Entry point: runs Main.
int main() { return 0; }
