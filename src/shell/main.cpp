#include <cstdio>

int main() {
    std::puts("Brevaly: 菜单栏界面尚未构建。");
    return 2;
}
