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
        lines.add(item + " x" + count);
    }

    public int lineCount() {
        return lines.size();
    }

    /* Old text form, kept for the first report tool. */
    public String toLegacyText() {
        return customer + ":" + String.join(",", lines);
    }
}
