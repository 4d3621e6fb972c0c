// Order.java - one customer order and its lines
import java.util.ArrayList;
import java.util.List;

public class Order {
    private final String customer;
    private final List<String> lines = new ArrayList<>();

    public Order(String customer) {
        this.customer = customer;
    }

    public void addLine(String item, int count) {
        if (count <= 0) {
            throw new IllegalArgumentException("count must be positive");
        }
        lines.add(item + " x" + count);
    }

    public int lineCount() {
        return lines.size();
    }

    public String customer() {
        return customer;
    }
}
